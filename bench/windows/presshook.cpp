// SPDX-License-Identifier: MIT
// Loaded into the measured program by press_probe's window hooks: times the
// program's own handling of a click (the WM_COMMAND its button sends), from
// the handler's start to its return, inside the program's thread. The
// figures lie in a section every process that loads this library shares.
#include <windows.h>

extern "C" {
__attribute__((section(".shared"), shared)) volatile LONGLONG pressHookStart = 0;
__attribute__((section(".shared"), shared)) volatile LONGLONG pressHookTicks = 0;
__attribute__((section(".shared"), shared)) volatile LONG pressHookCount = 0;

__declspec(dllexport) LRESULT CALLBACK pressHookCall(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_COMMAND && HIWORD(message->wParam) == BN_CLICKED) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        pressHookStart = now.QuadPart;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK pressHookReturn(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_COMMAND && HIWORD(message->wParam) == BN_CLICKED &&
        pressHookStart != 0) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        pressHookTicks = pressHookTicks + (now.QuadPart - pressHookStart);
        pressHookStart = 0;
        pressHookCount = pressHookCount + 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

__declspec(dllexport) void pressHookRead(LONGLONG* ticks, LONG* count)
{
    *ticks = pressHookTicks;
    *count = pressHookCount;
}
}
