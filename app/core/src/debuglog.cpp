// SPDX-License-Identifier: MIT
#include "appcore/debuglog.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace appcore {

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

DebugLog::~DebugLog()
{
    if (m_file)
        std::fclose(m_file);
}

void DebugLog::Open(const std::string& name)
{
    if (name.empty() || m_file)
        return;
    std::error_code error;
    const auto path = std::filesystem::absolute(name, error);
    if (error || !std::filesystem::is_directory(path.parent_path(), error))
        return;
    m_file = std::fopen(path.c_str(), "a");
}

void DebugLog::WriteLine(std::string_view line) noexcept
{
    if (!m_file)
        return;
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

}  // namespace appcore
