// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// The work area of the monitor that shows window (the primary one for none).
RECT WorkAreaOf(HWND window);

// Moves box to the middle of owner (of the work area without one), then
// into the work area where it would stick out, so a box opens at the same
// place every time whatever the system chose.
void PlaceOverOwner(HWND box, HWND owner);
