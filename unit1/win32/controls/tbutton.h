// SPDX-License-Identifier: MIT
#pragma once

#include "unit1/win32/controls/focusring.h"

#include "unit1/windowdefinition.h"

#include <windows.h>

namespace controls {

// A push button (the system's BUTTON control) that is the window's default
// button while it has the focus: it shows the default look then, and Enter
// pressed and released on it with no modifier key presses it once, on the
// release. Space presses it as the system's button does. The arrow keys move
// the focus through the window's tab order. A press reaches the window as
// WM_COMMAND with BN_CLICKED, as the system's button sends it.
class TButton {
public:
    // Created at its place for dpi, in font.
    void Create(HWND parent, const unit1::ControlDefinition& definition, FocusRing& focusRing, UINT dpi, HFONT font);
    HWND Handle() const noexcept { return m_window; }

    // Takes the font and the position for another DPI.
    void Place(UINT dpi, HFONT font);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void click();

    const unit1::ControlDefinition* m_definition = nullptr;
    FocusRing* m_focusRing = nullptr;
    HWND m_window = nullptr;
    bool m_enterPressed = false;
};

}  // namespace controls
