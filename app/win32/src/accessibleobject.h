// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <string>

struct IAccessible;

// The accessible object of a window of our own class, answered to
// WM_GETOBJECT, where the system's standard object says too little: it is
// the standard one for the window, with the role, the extra state, and the
// name and value given here. A screen reader in another process reads it
// like any other. The system's accessibility library is loaded the first
// time a reader asks, never at start-up.
namespace accessibleobject {

struct Overrides {
    long role = 0;                      // ROLE_SYSTEM_*; 0: the standard object's
    long extraState = 0;                // STATE_SYSTEM_* added to the standard object's
    std::optional<std::wstring> name;   // none: the standard object's; empty: no name
    std::optional<std::wstring> value;  // none: the standard object's
};

// The object for the window's client area (OBJID_CLIENT), made on the
// first WM_GETOBJECT and kept until Release.
class ClientObject {
public:
    ClientObject() = default;
    ClientObject(const ClientObject&) = delete;
    ClientObject& operator=(const ClientObject&) = delete;
    ~ClientObject() { Release(); }

    // The answer to WM_GETOBJECT: the object for OBJID_CLIENT, made with
    // overrides() the first time; 0 (the system's default) for any other
    // object or where the system has no accessibility library.
    template <typename MakeOverrides>
    LRESULT Answer(HWND window, WPARAM wParam, LPARAM lParam, const MakeOverrides& overrides)
    {
        if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT))
            return 0;
        if (!m_object)
            m_object = make(window, overrides());
        return answer(wParam);
    }

    // Lets the object go (on WM_DESTROY); a reader that still holds it
    // keeps it alive, with the window gone.
    void Release() noexcept;

private:
    static IAccessible* make(HWND window, Overrides overrides);
    LRESULT answer(WPARAM wParam) const;

    IAccessible* m_object = nullptr;
};

}  // namespace accessibleobject
