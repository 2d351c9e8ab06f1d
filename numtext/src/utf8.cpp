// SPDX-License-Identifier: MIT
#include "utf8.h"

namespace numtext {

// Turns one code point into its UTF-8 bytes, one to four of them depending on its range.
std::string EncodeUtf8(char32_t character)
{
    std::string text;
    const auto byte = [&text](char32_t bits) { text += static_cast<char>(bits); };
    // Tested before the one-byte range, which would otherwise append a NUL byte instead of leaving
    // the text empty.
    if (character == U'\0') {
        return text;
    } else if (character < 0x80) {
        byte(character);
    } else if (character < 0x800) {
        byte(0xC0 | (character >> 6));
        byte(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        // For example, U+202F becomes 0xE2 0x80 0xAF.
        byte(0xE0 | (character >> 12));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    } else {
        byte(0xF0 | (character >> 18));
        byte(0x80 | ((character >> 12) & 0x3F));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    }
    return text;
}

}  // namespace numtext
