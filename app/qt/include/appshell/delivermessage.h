// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/tapplication.h"

#include <utility>

// Runs an event handler of ours while its event is still being delivered, and
// reports whatever it throws through the application object. Every binding of
// an event to one of our handlers goes through here: an exception must never
// unwind through Qt's own code.
template <typename Handler>
void DeliverMessage(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        Application->HandleException(nullptr);
    }
}
