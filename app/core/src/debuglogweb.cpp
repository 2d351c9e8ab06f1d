// SPDX-License-Identifier: MIT
// The diagnostic log of the web page: a page has no files to append to, so
// the log is never opened and every line goes nowhere. The page's errors
// still reach its user through the error box.
#include "appcore/debuglog.h"

namespace appcore {

DebugLog::~DebugLog() = default;

void DebugLog::Open(const std::string&) {}

void DebugLog::WriteLine(std::string_view) noexcept {}

}  // namespace appcore
