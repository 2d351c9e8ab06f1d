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

std::optional<TextRange> QuotedTextToIsolate(std::string_view boxText)
{
    std::string_view message = boxText;
    if (message.ends_with(kFixedLines))
        message.remove_suffix(kFixedLines.size());
    const std::size_t open = message.find('"');
    const std::size_t close = message.rfind('"');
    if (open == std::string_view::npos || close == open)
        return std::nullopt;
    const TextRange quoted{open + 1, close};
    if (!mayReadRightToLeft(message.substr(quoted.start, quoted.end - quoted.start)))
        return std::nullopt;
    return quoted;
}

std::string WithQuotedTextIsolated(std::string_view boxText)
{
    const std::optional<TextRange> quoted = QuotedTextToIsolate(boxText);
    if (!quoted)
        return std::string(boxText);
    std::string shown;
    shown.reserve(boxText.size() + kFirstStrongIsolate.size() + kPopDirectionalIsolate.size());
    shown.append(boxText.substr(0, quoted->start));
    shown.append(kFirstStrongIsolate);
    shown.append(boxText.substr(quoted->start, quoted->end - quoted->start));
    shown.append(kPopDirectionalIsolate);
    shown.append(boxText.substr(quoted->end));
    return shown;
}

}  // namespace appcore
