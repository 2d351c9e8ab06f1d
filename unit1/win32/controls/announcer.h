// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string_view>

namespace controls {

// Has a screen reader speak the text a control now shows: a UI Automation
// notification from the control (Windows 10 1709 and later), and for the
// readers that follow the older accessibility events, a live-region change
// and a name change of the control.
void Announce(HWND control, std::string_view text);

}  // namespace controls
