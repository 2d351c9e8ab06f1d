// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace appcore {

// The application title that belongs to an executable's path: its file name
// without directory and without the last extension. On Windows a backslash
// and ":" end a directory too.
//   TitleFromPath("/opt/tools/tri")     -> "tri"
//   TitleFromPath("/opt/tools/tri.old") -> "tri"
//   TitleFromPath("/opt/tools/tri.old.exe") -> "tri.old"
//   TitleFromPath("C:\\Tools\\tri.exe")     -> "tri"  (on Windows)
std::string TitleFromPath(std::string_view path);

// The full path of the running executable, or an empty text if the system
// cannot tell it.
std::string ExecutablePath();

}  // namespace appcore
