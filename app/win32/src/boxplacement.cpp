// SPDX-License-Identifier: MIT
#include "boxplacement.h"

#include <algorithm>

// Finds a monitor's work area and centres a box over its owner or in that area, in screen
// coordinates. PlaceOverOwner moves the box but keeps its size, its Z-order and the activation.
RECT WorkAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

void PlaceOverOwner(HWND box, HWND owner)
{
    const RECT work = WorkAreaOf(owner ? owner : box);
    RECT over = work;
    if (owner)
        GetWindowRect(owner, &over);
    RECT rect{};
    GetWindowRect(box, &rect);
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    LONG left = over.left + (over.right - over.left - width) / 2;
    LONG top = over.top + (over.bottom - over.top - height) / 2;
    // The outer max wins for an oversized box, so its top left corner stays in sight: work 0 to
    // 1000 and width 1200 give min(-100, -200) = -200, then 0.
    left = std::max(work.left, std::min(left, work.right - width));
    top = std::max(work.top, std::min(top, work.bottom - height));
    SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
