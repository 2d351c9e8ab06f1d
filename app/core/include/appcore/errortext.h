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

// The quoted text of a box text: between the first and the last quotation
// mark of the message (the box text before its fixed lines), the field's
// text in '"x" is an invalid float'. None when the message quotes nothing.
//   "\"1\"2\" is an invalid float.\r\rPress OK..." -> the bytes of 1"2
std::optional<TextRange> QuotedText(std::string_view boxText);

// A piece of the quoted text within one shown line, set apart for
// direction so that it cannot reorder the box's own words around it: between
// U+2068 (first strong isolate) and U+2069 (pop directional isolate), with
// one more U+2068 for every U+2069 of its own that would end the isolation
// early, and, before the last U+2069, a U+202C (pop directional formatting)
// or U+2069 for every embedding, override or isolation of its own it leaves
// open, so that also where a box breaks the piece into lines, its last line
// ends the piece's controls before the box's words.
// A piece without a character that may read right to left (a Hebrew or
// Arabic letter, a direction control) reads left to right in any case and
// is kept as it is. Paragraphs are set apart one by one: a line break ends
// every isolation.
//   "12\u202e" -> "\u206812\u202e\u202c\u2069"     "12" -> "12"
std::string IsolatedForDirection(std::string_view piece);

// The box text as a box shows it that draws it in paragraphs: each line of
// its quoted text (between line breaks) IsolatedForDirection.
std::string WithQuotedTextIsolated(std::string_view boxText);

inline constexpr std::string_view kFirstStrongIsolate = "\u2068";
inline constexpr std::string_view kPopDirectionalIsolate = "\u2069";
inline constexpr std::string_view kPopDirectionalFormatting = "\u202c";

}  // namespace appcore
