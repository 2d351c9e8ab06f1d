// SPDX-License-Identifier: MIT
// Binds a standard control's messages to a handler object of ours. Every
// message reaches Control::HandleMessage inside DeliverMessage, so nothing it
// throws unwinds through the control's own code. A request for the control's
// accessible object first gives the annotations that wait (accessibletext.h).
#pragma once

#include "unit1/win32/controls/accessibletext.h"

#include "appshell/delivermessage.h"

#include <windows.h>

#include <commctrl.h>

#include <stdexcept>

namespace controls {

template <typename Control>
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data)
{
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &SubclassProc<Control>, id);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    if (message == WM_GETOBJECT)
        AccessibleQueryArrived();
    LRESULT result = 0;
    DeliverMessage([&] { result = reinterpret_cast<Control*>(data)->HandleMessage(window, message, wParam, lParam); });
    return result;
}

// Control::HandleMessage(HWND, UINT, WPARAM, LPARAM) passes what it does not
// handle on to DefSubclassProc. control must outlive the window.
template <typename Control>
void Subclass(HWND window, Control* control)
{
    SetWindowSubclass(window, &SubclassProc<Control>, 1, reinterpret_cast<DWORD_PTR>(control));
}

// Creates a child control of a standard class at no size: the form places it.
inline HWND CreateChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id)
{
    const HWND child =
        CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!child)
        throw std::runtime_error("cannot create a control of the window");
    return child;
}

}  // namespace controls
