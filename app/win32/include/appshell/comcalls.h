// SPDX-License-Identifier: MIT
// COM and its strings, for the few uses that need them (the picture's decoder
// at a DPI above 96, the accessibility annotations once a screen reader asks,
// the result's notification): ole32 and oleaut32 are loaded on first use, so
// that a start of the program loads neither and starts no COM before its
// window shows.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string_view>

namespace comcalls {

// Starts COM on the calling thread (a single-threaded apartment) once, the
// first time it is called; true while it runs. Only the program's main
// thread calls it.
bool Start();

// Ends what Start began, at the end of the program, after every COM object
// of the thread is released. Does nothing when COM was never started.
void Stop();

// CoCreateInstance of an in-process server for an interface of the kind,
// with COM started first.
HRESULT CreateInstance(REFCLSID server, REFIID kind, void** object);

// SysAllocStringLen and SysFreeString; null (and nothing freed) where
// oleaut32 is missing.
BSTR AllocString(std::wstring_view text);
void FreeString(BSTR text);

}  // namespace comcalls
