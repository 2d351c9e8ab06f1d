// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/scopedwin.h"

#include <windows.h>

#include <string>

namespace controls {

// Decodes a PNG held as an RCDATA resource of the program, through the
// system's image decoder (with COM started for it), into a 32-bit
// top-down DIB section with premultiplied alpha (what AlphaBlend takes),
// resampled to width x height when those differ from its own size (0 keeps
// it). Returns an empty bitmap when there is no such resource or it does not
// decode; size receives the bitmap's size.
ScopedBitmap LoadPicture(const std::wstring& resourceName, int width, int height, SIZE& size);

// The same picture as the program holds it decoded (a PIXELS resource of
// the PNG's name: width and height as 32-bit numbers, then the pixels as
// LoadPicture gives them), for drawing at its own size without starting the
// system's image decoder, which costs the program's start a tenth of its
// time under Wine. Returns an empty bitmap when there is no such resource.
ScopedBitmap LoadPicturePixels(const std::wstring& resourceName, SIZE& size);

// The size of the picture of a PIXELS resource, or zero.
SIZE PicturePixelsSize(const std::wstring& resourceName);

}  // namespace controls
