// SPDX-License-Identifier: MIT
// Binds a standard control's messages to a handler object of ours. Every
// message reaches Control::HandleMessage inside DeliverMessage, so nothing it
// throws unwinds through the control's own code. A request for the control's
// accessible object first gives the annotations that wait (accessibletext.h).
#pragma once

#include "unit1/win32/controls/accessibletext.h"

#include "appshell/delivermessage.h"
#include "appshell/dpi.h"
#include "unit1/windowdefinition.h"

#include <windows.h>

#include <stdexcept>

namespace controls {

// What a subclassed control keeps in its GWLP_USERDATA: its handler and its
// own window procedure. (The system's SetWindowSubclass keeps them in a window
// property, which under Wine costs trips to the server on every message: a
// press read each field for a quarter of a millisecond.)
struct SubclassRecord {
    void* control;
    WNDPROC own;
};

// Hands a message on to the control's own window procedure.
inline LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* record = reinterpret_cast<const SubclassRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return CallWindowProcW(record->own, window, message, wParam, lParam);
}

template <typename Control>
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* record = reinterpret_cast<SubclassRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        const WNDPROC own = record->own;
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete record;
        return CallWindowProcW(own, window, message, wParam, lParam);
    }
    if (message == WM_GETOBJECT)
        AccessibleQueryArrived();
    LRESULT result = 0;
    DeliverMessage(
        [&] { result = static_cast<Control*>(record->control)->HandleMessage(window, message, wParam, lParam); });
    return result;
}

// Control::HandleMessage(HWND, UINT, WPARAM, LPARAM) passes what it does not
// handle on with PassOn. control must outlive the window.
template <typename Control>
void Subclass(HWND window, Control* control)
{
    auto* record = new SubclassRecord{control, nullptr};
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    record->own = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc<Control>)));
}

// A rectangle of the window definition (pixels at 96 DPI) in the parent's
// client area at dpi: left, top, right and bottom.
inline RECT PlaceAtDpi(const unit1::Rect& bounds, UINT dpi)
{
    const int left = dpi::Scale(bounds.left, dpi);
    const int top = dpi::Scale(bounds.top, dpi);
    return {left, top, left + dpi::Scale(bounds.width, dpi), top + dpi::Scale(bounds.height, dpi)};
}

// Moves and sizes a control to a rectangle of its parent's client area.
inline void MoveTo(HWND window, const RECT& place)
{
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Creates a child control of a standard class at its place (left, top,
// right and bottom in the parent's client area): under Wine every later move
// is a trip to the server with four messages to the control.
inline HWND CreateChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id,
                        const RECT& place)
{
    const HWND child =
        CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!child)
        throw std::runtime_error("cannot create a control of the window");
    return child;
}

}  // namespace controls
