// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/tapplication.h"

#include <utility>

// Runs an event handler of ours while its message is still being delivered,
// and reports whatever it throws through the application object. Every window
// procedure of the program goes through here: an exception must never unwind
// through the system's own frames between DispatchMessage and our code.
template <typename Handler>
void DeliverMessage(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        Application->HandleException(nullptr);
    }
}
