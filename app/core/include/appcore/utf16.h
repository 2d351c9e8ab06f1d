// SPDX-License-Identifier: MIT
// UTF-8, the program's text inside, and UTF-16, the text of the Windows W
// functions. A sequence that does not decode becomes U+FFFD; a lone
// surrogate in UTF-16 does too.
#pragma once

#if defined(_WIN32)

#include <string>
#include <string_view>

namespace appcore {

std::wstring ToUtf16(std::string_view utf8);
std::string ToUtf8(std::wstring_view utf16);

}  // namespace appcore

#endif
