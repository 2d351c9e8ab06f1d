// SPDX-License-Identifier: MIT
#include "appshell/windyncalls.h"

#include "appcore/fpmode.h"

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
    lookUp(calls.TaskDialogIndirect, GetModuleHandleW(L"comctl32.dll"), "TaskDialogIndirect");
    return calls;
}

}  // namespace

const Calls& Get()
{
    static const Calls calls = load();
    return calls;
}

const UiAutomationCalls& UiAutomation()
{
    static const UiAutomationCalls calls = [] {
        UiAutomationCalls loaded;
        const HMODULE uia = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // A library may set the x87 unit to its own liking as it loads.
        appcore::SetFloatingPointMode();
        lookUp(loaded.UiaHostProviderFromHwnd, uia, "UiaHostProviderFromHwnd");
        lookUp(loaded.UiaRaiseNotificationEvent, uia, "UiaRaiseNotificationEvent");
        return loaded;
    }();
    return calls;
}

}  // namespace windyncalls
