// SPDX-License-Identifier: MIT
#include "appshell/windyncalls.h"

#include "appshell/systemlibrary.h"

namespace windyncalls {

namespace {

using systemlibrary::LookUp;

Calls load()
{
    Calls calls;
    // GetModuleHandleW finds only a module already in the process and adds no reference to it, so
    // nothing here has to be freed.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    LookUp(calls.GetDpiForWindow, user32, "GetDpiForWindow");
    LookUp(calls.AdjustWindowRectExForDpi, user32, "AdjustWindowRectExForDpi");
    LookUp(calls.SystemParametersInfoForDpi, user32, "SystemParametersInfoForDpi");
    // comctl32.dll must be loaded before the first Get(): the table is filled once and a failed
    // lookup is not repeated.
    LookUp(calls.TaskDialogIndirect, GetModuleHandleW(L"comctl32.dll"), "TaskDialogIndirect");
    return calls;
}

}  // namespace

const Calls& Get()
{
    static const Calls calls = load();
    return calls;
}

// Separate from Get(), so that callers wanting only the DPI or task dialog entries never reach the
// Load below.
const UiAutomationCalls& UiAutomation()
{
    static const UiAutomationCalls calls = [] {
        UiAutomationCalls loaded;
        const HMODULE uia = systemlibrary::Load(L"uiautomationcore.dll");
        LookUp(loaded.UiaHostProviderFromHwnd, uia, "UiaHostProviderFromHwnd");
        LookUp(loaded.UiaRaiseNotificationEvent, uia, "UiaRaiseNotificationEvent");
        return loaded;
    }();
    return calls;
}

}  // namespace windyncalls
