// SPDX-License-Identifier: MIT
#include "appcore/debuglog.h"

#include <cstdlib>

namespace appcore {

// Picks the log file's name: the last --debug-log= argument wins, even with nothing after the
// sign, and the environment variable, the title plus "_debuglog", is read only without such an
// argument; with neither, the result is empty.
std::string LogNameFrom(std::span<const char* const> arguments, std::string_view title)
{
    constexpr std::string_view prefix = "--debug-log=";
    const char* found = nullptr;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument.starts_with(prefix))
            found = arguments[i] + prefix.size();
    }
    if (!found) {
        const std::string variable = std::string(title) + "_debuglog";
        found = std::getenv(variable.c_str());
    }
    return found ? std::string(found) : std::string();
}

}  // namespace appcore
