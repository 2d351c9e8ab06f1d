// SPDX-License-Identifier: MIT
#include "appcore/apptitle.h"

#if defined(_WIN32)
#include "appcore/utf16.h"

#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace appcore {

std::string TitleFromPath(std::string_view path)
{
#if defined(_WIN32)
    // "C:tri.exe" names a file in drive C's current directory.
    const auto slash = path.find_last_of("\\/:");
#else
    const auto slash = path.rfind('/');
#endif
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name);
}

#if defined(_WIN32)

std::string ExecutablePath()
{
    // The buffer grows until the whole path fits: a path may exceed MAX_PATH.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return ToUtf8(path);
        }
        if (path.size() >= 32768)  // the longest path Windows knows
            return {};
        path.resize(path.size() * 2);
    }
}

#else

std::string ExecutablePath()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

#endif

}  // namespace appcore
