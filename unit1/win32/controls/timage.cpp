// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/timage.h"

#include "unit1/win32/controls/accessibletext.h"
#include "unit1/win32/controls/picture.h"
#include "unit1/win32/controls/subclass.h"

#include "appshell/dpi.h"

#include "appcore/utf16.h"

#include <oleacc.h>

namespace controls {

namespace {

// "theorem.png" -> "theorem@2x.png"
std::string doubleSizeName(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(name) + "@2x";
    return std::string(name.substr(0, dot)) + "@2x" + std::string(name.substr(dot));
}

}  // namespace

void TImage::Create(HWND parent, const unit1::ControlDefinition& definition, Scene& scene,
                    AccessibleTexts& accessibleTexts, UINT dpi)
{
    // Only pointers are kept: Place reads the definition and WM_PAINT the scene later, so both
    // must outlive this control.
    m_definition = &definition;
    m_scene = &scene;
    // A STATIC control that paints the scene: the picture is an element of
    // the window that a screen reader meets by its name and description.
    m_window = CreateChild(parent, L"STATIC", appcore::ToUtf16(definition.accessibleName).c_str(), SS_LEFT, 0, -1,
                           PlaceAtDpi(definition.bounds, dpi));
    accessibleTexts.Set(m_window, definition.accessibleName, definition.accessibleDescription, ROLE_SYSTEM_GRAPHIC);
    Subclass(m_window, this);
    loadPicture(dpi);
}

// Needs Create first, for the definition and the window. TForm1::applyDpi invalidates the whole
// window afterwards.
void TImage::Place(UINT dpi)
{
    MoveTo(m_window, PlaceAtDpi(m_definition->bounds, dpi));
    loadPicture(dpi);
}

void TImage::loadPicture(UINT dpi)
{
    const std::wstring natural = appcore::ToUtf16(m_definition->picture);
    if (dpi <= dpi::kDefault) {
        m_picture = LoadPicturePixels(natural, m_pictureSize);
        return;
    }
    // The target size comes from the natural picture, not the double one: at 144 DPI a 100x40
    // picture gives 150x60, resampled from the 200x80 file.
    const SIZE naturalSize = PicturePixelsSize(natural);
    const int width = dpi::Scale(naturalSize.cx, dpi);
    const int height = dpi::Scale(naturalSize.cy, dpi);
    m_picture = LoadPicture(appcore::ToUtf16(doubleSizeName(m_definition->picture)), width, height, m_pictureSize);
}

RECT TImage::Bounds() const
{
    RECT bounds{};
    GetWindowRect(m_window, &bounds);
    // Screen coordinates become the parent's client coordinates, which PaintScene compares with
    // its area; the RECT is passed as its two corner points.
    MapWindowPoints(nullptr, GetParent(m_window), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

void TImage::Draw(HDC dc) const
{
    if (!m_picture)
        return;
    const RECT bounds = Bounds();
    // Declared before the selection, so it is destroyed after it: the bitmap's selection ends
    // while the DC still exists.
    const ScopedMemoryDc source(dc);
    const ScopedSelectObject picture(source.get(), m_picture.get());
    // Source-over with the picture's own (premultiplied) alpha, at full opacity.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Source and destination sizes are equal, so nothing is stretched here; loadPicture has
    // already done the scaling.
    GdiAlphaBlend(dc, bounds.left, bounds.top, m_pictureSize.cx, m_pictureSize.cy, source.get(), 0, 0, m_pictureSize.cx,
                  m_pictureSize.cy, blend);
}

LRESULT TImage::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintControlFromScene(window, *m_scene);
        return 0;
    case WM_ERASEBKGND:
        // Nonzero tells the system the background is dealt with; WM_PAINT brings it in with the
        // scene.
        return 1;
    default:
        return PassOn(window, message, wParam, lParam);
    }
}

}  // namespace controls
