// SPDX-License-Identifier: MIT
// System functions newer than the oldest Windows the program runs on (7), or
// without an import library in MinGW: looked up by name once, here. Each
// pointer is null where the system lacks the function.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <oleauto.h>

struct IRawElementProviderSimple;

namespace windyncalls {

// user32, Windows 10 1607 and later
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// uiautomationcore: no import library in MinGW; the notification event is
// Windows 10 1709 and later.
using UiaHostProviderFromHwndFn = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using UiaRaiseNotificationEventFn = HRESULT(WINAPI*)(IRawElementProviderSimple*, int kind, int processing,
                                                     BSTR displayString, BSTR activityId);

// comctl32 version 6 only, which the program's manifest asks for: without it
// (a copy of the program without its manifest) there is no task dialog.
using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

struct Calls {
    GetDpiForWindowFn GetDpiForWindow = nullptr;
    AdjustWindowRectExForDpiFn AdjustWindowRectExForDpi = nullptr;
    SystemParametersInfoForDpiFn SystemParametersInfoForDpi = nullptr;
    TaskDialogIndirectFn TaskDialogIndirect = nullptr;
};

// Looked up on first use in the libraries the program has loaded already.
const Calls& Get();

struct UiAutomationCalls {
    UiaHostProviderFromHwndFn UiaHostProviderFromHwnd = nullptr;
    UiaRaiseNotificationEventFn UiaRaiseNotificationEvent = nullptr;
};

// Looked up on first use, the first announcement of a result:
// uiautomationcore.dll is loaded then (not at start, before the first paint)
// and stays.
const UiAutomationCalls& UiAutomation();

}  // namespace windyncalls
