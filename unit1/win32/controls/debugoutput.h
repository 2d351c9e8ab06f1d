// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace controls {

// A line for the system's debug output (a debugger, DebugView; under Wine
// WINEDEBUG=+debugstr), where the window notes what the system lacks and
// what it therefore leaves out. The diagnostic log keeps to reported errors.
// ASCII through the A function: Wine 8 drops what the W function is given.
inline void DebugLine(const char* line)
{
    OutputDebugStringA(line);
}

}  // namespace controls
