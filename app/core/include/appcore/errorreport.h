// SPDX-License-Identifier: MIT
// What every front end's application object writes about an error it
// reports: the error's class, message and back trace, and the diagnostic
// log's lines for it.
#pragma once

#include "appcore/debuglog.h"

#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace appcore {

struct CaughtError {
    std::string className;
    std::string message;
    std::span<void* const> backTrace;  // empty for errors that are not ours
};

// The error being handled: one of ours (class, message, back trace), any
// other exception (its what()), or "Unknown error".
CaughtError DescribeError(const std::exception_ptr& error);

// Writes firstLine, then "  Stack trace:" and one line per address.
//   "TApplication.HandleException boom", {0x401000}
//     -> "TApplication.HandleException boom" "  Stack trace:" "  $0000000000401000"
void LogError(DebugLog& log, std::string_view firstLine, std::span<void* const> backTrace);

}  // namespace appcore
