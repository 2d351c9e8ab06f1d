// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace numtext {

// The UTF-8 form of one character, held without allocating.
class Utf8Form {
public:
    // Empty for U'\0', which stands for no character at all.
    explicit Utf8Form(char32_t character);

    std::string_view view() const { return {m_bytes.data(), m_size}; }
    bool empty() const { return m_size == 0; }

private:
    std::array<char, 4> m_bytes{};
    std::size_t m_size = 0;
};

inline Utf8Form::Utf8Form(char32_t character)
{
    const auto byte = [this](char32_t bits) { m_bytes[m_size++] = static_cast<char>(bits); };
    if (character == U'\0') {
        return;
    } else if (character < 0x80) {
        byte(character);
    } else if (character < 0x800) {
        byte(0xC0 | (character >> 6));
        byte(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        byte(0xE0 | (character >> 12));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    } else {
        byte(0xF0 | (character >> 18));
        byte(0x80 | ((character >> 12) & 0x3F));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    }
}

}  // namespace numtext
