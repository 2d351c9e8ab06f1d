// SPDX-License-Identifier: MIT
#include "appcore/apptitle.h"

#if defined(_WIN32)
#include "appcore/utf16.h"

#include <windows.h>
#elif !defined(__EMSCRIPTEN__)
#include <unistd.h>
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
#if defined(__EMSCRIPTEN__)
    // A web page is no file (and under node /proc/self/exe names node itself).
    return {};
#else
    // readlink(2) itself rather than std::filesystem, whose code is touched
    // by nothing else at start-up.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        if (path.size() >= 65536)
            return {};
        path.resize(path.size() * 2);  // cut short: try again with more room
    }
#endif
}

#endif

}  // namespace appcore
