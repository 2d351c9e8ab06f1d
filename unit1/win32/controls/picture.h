// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/scopedwin.h"

#include <windows.h>

#include <string>

namespace controls {

// Decodes a PNG held as an RCDATA resource of the program into a 32-bit
// top-down DIB section with premultiplied alpha (what AlphaBlend takes),
// resampled to width x height when those differ from its own size (0 keeps
// it). Returns an empty bitmap when there is no such resource or it does not
// decode; size receives the bitmap's size.
ScopedBitmap LoadPicture(const std::wstring& resourceName, int width, int height, SIZE& size);

// The size of the PNG in a resource, or zero.
SIZE PictureFileSize(const std::wstring& resourceName);

}  // namespace controls
