// SPDX-License-Identifier: MIT
#include "appcore/errortext.h"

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
    // U+2066 to U+2068 open an isolation, U+2069 ends the last one open:
    // E2 81 A6 to E2 81 A9 in UTF-8.
    std::size_t open = 0;
    std::size_t endedEarly = 0;
    for (std::size_t i = 0; i + 2 < piece.size(); ++i) {
        if (piece[i] != '\xE2' || piece[i + 1] != '\x81')
            continue;
        const char last = piece[i + 2];
        if (last >= '\xA6' && last <= '\xA8')
            ++open;
        else if (last == '\xA9' && open > 0)
            --open;
        else if (last == '\xA9')
            ++endedEarly;
    }
    std::string shown;
    shown.reserve(piece.size() + 3 * (2 + open + endedEarly));
    for (std::size_t i = 0; i <= endedEarly; ++i)
        shown += kFirstStrongIsolate;
    shown += piece;
    for (std::size_t i = 0; i <= open; ++i)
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
