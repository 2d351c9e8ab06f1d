// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace appcore {

// The text of the error box for an error message: the message with a period
// appended (unless it is empty or already ends with one), two carriage
// returns, "Press OK to ignore and risk data corruption.", one carriage return
// and "Press Cancel to kill the program.". The message is taken literally.
//   ErrorBoxText("Floating point overflow")
//     -> "Floating point overflow.\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program."
std::string ErrorBoxText(std::string_view message);

// A part of a text: its bytes from start up to end.
struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The quoted text of a box text that the box shows apart from its own words
// for direction: the text between the first and the last quotation mark of
// the message (the box text before its fixed lines), when it holds a
// character that may read right to left (Hebrew, Arabic, a direction
// control). Shown as it is, such a text would reorder the words around it;
// a text without one reads left to right in the box's line either way, so it
// is left alone and the box shows the message's own characters.
//   "\"12\u202e\" is an invalid float.\r\r..." -> the bytes of 12\u202e
//   "\"12\" is an invalid float.\r\r..."      -> none
std::optional<TextRange> QuotedTextToIsolate(std::string_view boxText);

// The box text as the box shows it: its QuotedTextToIsolate between U+2068
// (first strong isolate) and U+2069 (pop directional isolate), so the box's
// own words read left to right whatever the quoted text holds.
std::string WithQuotedTextIsolated(std::string_view boxText);

inline constexpr std::string_view kFirstStrongIsolate = "\u2068";
inline constexpr std::string_view kPopDirectionalIsolate = "\u2069";

}  // namespace appcore
