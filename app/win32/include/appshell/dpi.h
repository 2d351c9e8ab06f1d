// SPDX-License-Identifier: MIT
// Sizes in the program are pixels at 96 DPI; these scale them to a window's
// DPI. Every conversion goes through here.
#pragma once

#include <windows.h>

namespace dpi {

inline constexpr UINT kDefault = USER_DEFAULT_SCREEN_DPI;  // 96

// The DPI a window is shown at: its monitor's where the system tells it per
// window, else the system's.
UINT ForWindow(HWND window);

// The system's DPI: that of the main monitor.
UINT ForSystem();

// pixels96 at the given DPI, rounded to nearest.
//   Scale(480, 192) -> 960    Scale(1, 144) -> 2
int Scale(int pixels96, UINT dpi);

// The outer size of a window whose client area is clientWidth x clientHeight.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

// The desktop's message font for text at the given DPI, or the default GUI
// font where the desktop reports none.
LOGFONTW MessageFont(UINT dpi);

}  // namespace dpi
