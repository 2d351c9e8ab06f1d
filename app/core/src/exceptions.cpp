// SPDX-License-Identifier: MIT
#include "appcore/exceptions.h"

#if defined(__EMSCRIPTEN__)

// WebAssembly code cannot read its own call stack: an error raised in the web
// page carries no back trace (a depth of 0).
Exception::Exception(std::string message) : m_message(std::move(message)) {}

#else

#include <execinfo.h>

Exception::Exception(std::string message) : m_message(std::move(message))
{
    const int depth = backtrace(m_trace.data(), static_cast<int>(m_trace.size()));
    m_depth = depth > 0 ? static_cast<std::size_t>(depth) : 0;
}

#endif
