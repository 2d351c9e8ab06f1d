// SPDX-License-Identifier: MIT
#include "appcore/errortext.h"

#include <algorithm>

namespace appcore {

namespace {

constexpr std::string_view kFixedLines =
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

// Whether the UTF-8 text holds a code point from U+0590 on. Every character
// before U+0590 reads left to right or takes its direction from its
// neighbours; the right-to-left scripts and the direction controls all come
// later. A byte that does not decode is shown as U+FFFD, which is neutral.
bool mayReadRightToLeft(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0xD6)
            continue;  // ASCII, a continuation byte, or a lead byte below U+0580
        if (byte > 0xD6)
            return true;  // U+05C0 and beyond
        if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x90)
            return true;  // U+0590 to U+05BF
    }
    return false;
}

}  // namespace

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && text.back() != '.')
        text += '.';
    text += kFixedLines;
    return text;
}

std::optional<TextRange> QuotedText(std::string_view boxText)
{
    std::string_view message = boxText;
    if (message.ends_with(kFixedLines))
        message.remove_suffix(kFixedLines.size());
    const std::size_t open = message.find('"');
    const std::size_t close = message.rfind('"');
    if (open == std::string_view::npos || close == open)
        return std::nullopt;
    return TextRange{open + 1, close};
}

std::string IsolatedForDirection(std::string_view piece)
{
    if (!mayReadRightToLeft(piece))
        return std::string(piece);
    // The direction controls the piece leaves open, innermost last: an
    // embedding or override (U+202A, U+202B, U+202D, U+202E: E2 80 AA to AE
    // in UTF-8) ends at U+202C (E2 80 AC) or with the isolation around it;
    // an isolation (U+2066 to U+2068: E2 81 A6 to A8) ends at U+2069 (E2 81
    // A9). Each is closed at the end of the piece, so that a line that holds
    // only the piece's end, where a box broke the piece, ends its own
    // controls there too.
    std::string open;  // 'E' an embedding, 'I' an isolation
    std::size_t endedEarly = 0;
    for (std::size_t i = 0; i + 2 < piece.size(); ++i) {
        if (piece[i] != '\xE2' || (piece[i + 1] != '\x80' && piece[i + 1] != '\x81'))
            continue;
        const char last = piece[i + 2];
        if (piece[i + 1] == '\x80') {
            if (last == '\xAA' || last == '\xAB' || last == '\xAD' || last == '\xAE')
                open += 'E';
            else if (last == '\xAC' && !open.empty() && open.back() == 'E')
                open.pop_back();
        } else if (last >= '\xA6' && last <= '\xA8') {
            open += 'I';
        } else if (last == '\xA9') {
            const std::size_t isolation = open.rfind('I');
            if (isolation == std::string::npos)
                ++endedEarly;
            else
                open.erase(isolation);
        }
    }
    std::string shown;
    shown.reserve(piece.size() + 3 * (2 + open.size() + endedEarly));
    for (std::size_t i = 0; i <= endedEarly; ++i)
        shown += kFirstStrongIsolate;
    shown += piece;
    // Innermost first.
    std::reverse(open.begin(), open.end());
    for (const char control : open)
        shown += control == 'E' ? kPopDirectionalFormatting : kPopDirectionalIsolate;
    shown += kPopDirectionalIsolate;
    return shown;
}

std::string WithQuotedTextIsolated(std::string_view boxText)
{
    const std::optional<TextRange> quoted = QuotedText(boxText);
    if (!quoted)
        return std::string(boxText);
    std::string shown(boxText.substr(0, quoted->start));
    std::size_t start = quoted->start;
    while (start <= quoted->end) {
        std::size_t end = boxText.substr(0, quoted->end).find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = quoted->end;
        shown += IsolatedForDirection(boxText.substr(start, end - start));
        if (end == quoted->end)
            break;
        shown += boxText[end];
        start = end + 1;
    }
    shown.append(boxText.substr(quoted->end));
    return shown;
}

}  // namespace appcore
