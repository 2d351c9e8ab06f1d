// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/scene.h"

#include "appshell/scopedwin.h"

namespace controls {

void PaintControlFromScene(HWND control, Scene& scene)
{
    const ScopedPaint paint(control);
    POINT origin{0, 0};
    MapWindowPoints(control, GetParent(control), &origin, 1);
    // Draw in the window's coordinates; the control's clipping keeps it in.
    POINT previous{};
    SetViewportOrgEx(paint.dc(), -origin.x, -origin.y, &previous);
    RECT area = paint.area();
    OffsetRect(&area, origin.x, origin.y);
    scene.PaintScene(paint.dc(), area);
    SetViewportOrgEx(paint.dc(), previous.x, previous.y, nullptr);
}

}  // namespace controls
