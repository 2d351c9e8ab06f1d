// SPDX-License-Identifier: MIT
#include "appshell/windyncalls.h"

namespace windyncalls {

namespace {

template <typename Function>
void lookUp(Function& function, HMODULE module, const char* name)
{
    if (module)
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Calls load()
{
    Calls calls;
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    lookUp(calls.GetDpiForWindow, user32, "GetDpiForWindow");
    lookUp(calls.AdjustWindowRectExForDpi, user32, "AdjustWindowRectExForDpi");
    lookUp(calls.SystemParametersInfoForDpi, user32, "SystemParametersInfoForDpi");
    const HMODULE uia = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    lookUp(calls.UiaHostProviderFromHwnd, uia, "UiaHostProviderFromHwnd");
    lookUp(calls.UiaRaiseNotificationEvent, uia, "UiaRaiseNotificationEvent");
    lookUp(calls.TaskDialogIndirect, GetModuleHandleW(L"comctl32.dll"), "TaskDialogIndirect");
    return calls;
}

}  // namespace

const Calls& Get()
{
    static const Calls calls = load();
    return calls;
}

}  // namespace windyncalls
