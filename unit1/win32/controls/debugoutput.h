// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace controls {

// A line for the system's debug output (a debugger, DebugView; under Wine
// WINEDEBUG=+debugstr), where the window notes what the system lacks and
// what it therefore leaves out. The diagnostic log keeps to reported errors.
inline void DebugLine(const wchar_t* line)
{
    OutputDebugStringW(line);
}

}  // namespace controls
