// SPDX-License-Identifier: MIT
#pragma once

#include "unit1/win32/controls/scene.h"

#include "appshell/scopedwin.h"

#include "unit1/windowdefinition.h"

#include <windows.h>

namespace controls {

class AccessibleTexts;

// A picture drawn at its natural size (scaled to the DPI) from the control's
// top-left corner, composited over the window's scene with its alpha
// channel. The window definition names the picture's file, "name.png"; the
// program holds it and "name@2x.png" (twice the size) as resources of that
// name. At 96 DPI name.png is drawn as it is (from its decoded pixels,
// held beside it), at 192 DPI name@2x.png; at any other DPI above 96,
// name@2x.png resampled.
class TImage : public Drawn {
public:
    // Created at its place with its picture for dpi.
    void Create(HWND parent, const unit1::ControlDefinition& definition, Scene& scene, AccessibleTexts& accessibleTexts,
                UINT dpi);
    HWND Handle() const noexcept { return m_window; }

    // Takes the position, the size and the picture for another DPI.
    void Place(UINT dpi);

    // The drawn picture's size in pixels; zero before the first Place or if
    // the picture could not be read.
    SIZE PictureSize() const noexcept { return m_pictureSize; }

    RECT Bounds() const override;
    void Draw(HDC dc) const override;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void loadPicture(UINT dpi);

    const unit1::ControlDefinition* m_definition = nullptr;
    Scene* m_scene = nullptr;
    HWND m_window = nullptr;
    ScopedBitmap m_picture;  // premultiplied BGRA, top-down
    SIZE m_pictureSize{0, 0};
};

}  // namespace controls
