// SPDX-License-Identifier: MIT
#include "appcore/exceptions.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <execinfo.h>
#endif

Exception::Exception(std::string message) : m_message(std::move(message))
{
#if defined(_WIN32)
    // Walks the stack by the unwind tables that every x64 program carries.
    m_depth = RtlCaptureStackBackTrace(0, static_cast<DWORD>(m_trace.size()), m_trace.data(), nullptr);
#else
    const int depth = backtrace(m_trace.data(), static_cast<int>(m_trace.size()));
    m_depth = depth > 0 ? static_cast<std::size_t>(depth) : 0;
#endif
}
