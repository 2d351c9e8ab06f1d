// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace numtext {

// The UTF-8 form of one character; empty for U'\0', which stands for no
// character at all.
std::string EncodeUtf8(char32_t character);

}  // namespace numtext
