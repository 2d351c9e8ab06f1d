// SPDX-License-Identifier: MIT
// Functions of system libraries found at run time: those that older Windows
// lacks, and those of libraries loaded only when first needed, so that a start
// of the program does not load them.
#pragma once

#include "appcore/fpmode.h"

#include <windows.h>

namespace systemlibrary {

// A library from the system folder, loaded now; null where it is missing. A
// library may set the x87 unit to its own liking as it loads, so the
// program's mode is restored after it.
inline HMODULE Load(const wchar_t* name)
{
    const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    appcore::SetFloatingPointMode();
    return module;
}

// FUNCTION set to MODULE's export NAME: null where the export is missing,
// left as it is where the module is.
template <typename Function>
void LookUp(Function& function, HMODULE module, const char* name)
{
    if (module)
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace systemlibrary
