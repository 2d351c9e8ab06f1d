// SPDX-License-Identifier: MIT
#include "appcore/debuglog.h"

#if defined(_WIN32)
#include "appcore/utf16.h"
#endif

#include <cstdlib>

namespace appcore {

namespace {

std::string environmentValue(const std::string& name)
{
#if defined(_WIN32)
    // Windows keeps the environment in UTF-16; getenv would give the value
    // in the ANSI code page and lose every character outside it.
    const wchar_t* value = _wgetenv(ToUtf16(name).c_str());
    return value ? ToUtf8(value) : std::string();
#else
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
#endif
}

}  // namespace

std::string LogNameFrom(std::span<const char* const> arguments, std::string_view title)
{
    constexpr std::string_view prefix = "--debug-log=";
    const char* found = nullptr;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument.starts_with(prefix))
            found = arguments[i] + prefix.size();
    }
    if (found)
        return found;
    return environmentValue(std::string(title) + "_debuglog");
}

}  // namespace appcore
