// SPDX-License-Identifier: MIT
#include "appcore/apptitle.h"

#include <filesystem>
#include <system_error>

namespace appcore {

std::string TitleFromPath(std::string_view path)
{
    const auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name);
}

std::string ExecutablePath()
{
#if defined(__EMSCRIPTEN__)
    // A web page is no file (and under node /proc/self/exe names node itself).
    return {};
#else
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
#endif
}

}  // namespace appcore
