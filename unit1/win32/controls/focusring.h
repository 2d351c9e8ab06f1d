// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace controls {

// The window's keyboard focus walk, in tab order.
class FocusRing {
public:
    // Moves the focus from the control `from` to the next (previous) control
    // in tab order that is enabled and visible, wrapping around.
    virtual void MoveFocus(HWND from, bool forward) = 0;

protected:
    ~FocusRing() = default;
};

namespace Modifier {
inline constexpr unsigned Shift = 1;
inline constexpr unsigned Control = 2;
inline constexpr unsigned Alt = 4;
}  // namespace Modifier

// The modifier keys held as the current key message was sent, as a mask of
// Modifier values.
inline unsigned HeldModifiers()
{
    unsigned held = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        held |= Modifier::Shift;
    if (GetKeyState(VK_CONTROL) < 0)
        held |= Modifier::Control;
    if (GetKeyState(VK_MENU) < 0)
        held |= Modifier::Alt;
    return held;
}

// Shows the focus rectangles from now on: the user moved the focus with the
// keyboard (the platform's rule for keyboard cues).
inline void ShowFocusCues(HWND control)
{
    SendMessageW(GetAncestor(control, GA_ROOT), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

}  // namespace controls
