// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace controls {

// The window's drawn layer: its background, then the labels and the picture
// in the window definition's order, each over the ones before. The window
// and each drawn control paint it for the part of the window they cover, so
// a label's text shows through the picture's transparent pixels and the
// picture covers it where it is opaque, whichever window does the painting.
class Scene {
public:
    // Paints area (in the window's client coordinates) into dc, whose origin
    // is the window's client origin.
    virtual void PaintScene(HDC dc, const RECT& area) = 0;

protected:
    ~Scene() = default;
};

// One element of the drawn layer.
class Drawn {
public:
    // The element's rectangle in the window's client coordinates.
    virtual RECT Bounds() const = 0;
    virtual void Draw(HDC dc) const = 0;

protected:
    ~Drawn() = default;
};

// The WM_PAINT of a drawn control: the scene for the part of the window the
// control covers.
void PaintControlFromScene(HWND control, Scene& scene);

}  // namespace controls
