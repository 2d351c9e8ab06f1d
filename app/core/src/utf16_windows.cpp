// SPDX-License-Identifier: MIT
#include "appcore/utf16.h"

#include <climits>

#include <windows.h>

namespace appcore {

// Texts beyond INT_MAX units are beyond the conversion functions; the window
// never holds one.
std::wstring ToUtf16(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(utf8.size());
    // Without a buffer the call only measures. The size is given, so the result counts no
    // terminating zero.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    // A failed measurement returns 0 and leaves the string empty, which skips the second call.
    std::wstring utf16(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, utf16.data(), length);
    return utf16;
}

// The same two passes the other way round: the single unit U+010D measures 2, and the second call
// fills both bytes.
std::string ToUtf8(std::wstring_view utf16)
{
    if (utf16.empty() || utf16.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(utf16.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace appcore
