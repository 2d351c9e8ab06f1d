// SPDX-License-Identifier: MIT
#pragma once

#include "unit1/win32/controls/captionlayout.h"
#include "unit1/win32/controls/scene.h"

#include "appshell/scopedwin.h"

#include "unit1/windowdefinition.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace controls {

// A line of static text: a real STATIC control, so a screen reader and UI
// Automation read its text, that paints itself from the window's scene
// (transparent over what lies beneath, or on its own opaque background).
// It sizes itself to its caption: the width and height measured at 96 DPI
// plus one pixel each, enlarged to the window's DPI, growing to the right
// and downwards from a fixed top-left corner; an empty caption gives one
// pixel each way. At any DPI it is the 96-DPI label enlarged (CaptionLayout).
class TLabel : public Drawn {
public:
    // Created at its place and size for dpi.
    void Create(HWND parent, const unit1::ControlDefinition& definition, Scene& scene, UINT dpi);
    HWND Handle() const noexcept { return m_window; }

    // The caption as UTF-8. Setting the text it already shows does nothing.
    std::string Caption() const;
    void SetCaption(const std::string& utf8);

    // Takes the font and the position for another DPI and sizes itself.
    void Place(UINT dpi);

    RECT Bounds() const override;
    void Draw(HDC dc) const override;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void layOut(HWND measuring, std::wstring_view caption);
    void adjustToCaption();
    SIZE sizeAtDpi() const;
    HFONT fontAtDpi() const noexcept;

    const unit1::ControlDefinition* m_definition = nullptr;
    Scene* m_scene = nullptr;
    HWND m_window = nullptr;
    ScopedFont m_font96;  // lays the caption out
    ScopedFont m_font;    // draws it, at the window's DPI; none at 96 DPI
    CaptionLayout m_layout;
    ScopedBrush m_background;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
};

}  // namespace controls
