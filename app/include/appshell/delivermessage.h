// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/tapplication.h"

#include <utility>

// One for every front end (app/qt, app/win32). Runs an event handler of ours
// while its message is still being delivered, and reports whatever it throws
// through the application object. Every binding of an event to one of our
// handlers goes through here: an exception must never unwind through the
// window system's own code (Qt's, or the system's frames between
// DispatchMessage and our window procedure).
template <typename Handler>
void DeliverMessage(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        Application->HandleException(nullptr);
    }
}
