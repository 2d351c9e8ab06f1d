// SPDX-License-Identifier: MIT
// Random doubles through the number writer: the text has the expected form,
// and below 10^13 it reads back to within half a hundredth of the value.
#include "separatorpairs.h"

#include "appcore/fpmode.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The text as Unicode characters, for counting and checking them.
std::u32string decodeUtf8(const std::string& text)
{
    std::u32string characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length, and the mask keeps its payload bits. For U+00A0,
        // bytes C2 A0, the length is 2, C2 & 1F leaves 2, and (2 << 6) | 20 gives A0.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        characters += c;
        i += static_cast<std::size_t>(length);
    }
    return characters;
}

// Inverse of decodeUtf8 for characters below U+10000, since it writes three bytes at most; the
// separators in kSeparatorPairs need no more than two.
std::string encodeUtf8(const std::u32string& characters)
{
    std::string text;
    for (char32_t c : characters) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

void check(double value, const numtext::TFormatSettings& settings)
{
    const std::string text = numtext::FloatToStrF(value, numtext::ffNumber, 10, 2, settings);
    const std::u32string characters = decodeUtf8(text);
    // The longest fixed form, just below 10^36, has 36 integer digits, 11 group separators, the
    // decimal separator and 2 decimals: 50 characters.
    if (characters.empty() || characters.size() > 50)
        std::abort();

    const bool exponentForm = characters.find(U'E') != std::u32string::npos;
    std::u32string withoutGroups;
    int decimalSeparators = 0;
    std::size_t decimalsAfterSeparator = 0;
    for (char32_t c : characters) {
        const bool digit = c >= U'0' && c <= U'9';
        if (c == settings.DecimalSeparator) {
            ++decimalSeparators;
            // Digits before the separator were counted too, so the count restarts here: "1 234,50"
            // reaches 4, drops to 0 and ends at 2.
            decimalsAfterSeparator = 0;
            withoutGroups += c;
        } else if (digit) {
            ++decimalsAfterSeparator;
            withoutGroups += c;
        } else if (c == settings.ThousandSeparator && settings.ThousandSeparator != U'\0' && !exponentForm) {
            // grouping: left out for the read-back
        } else if (exponentForm && (c == U'E' || c == U'+')) {
            // A minus sign is not accepted: the value is never negative, and this form starts at
            // 10^36, so its exponent is positive.
            withoutGroups += c;
        } else {
            std::abort();
        }
    }
    if (decimalSeparators != 1)
        std::abort();
    if (!exponentForm && decimalsAfterSeparator != 2)
        std::abort();

    // Below 10^13 there are at most 13 integer digits, so 15 significant digits still cover both
    // decimals. The groups are left out because StrToFloat rejects a text with thousands
    // separators.
    if (value < 1e13) {
        using appcore::Extended;
        const Extended readBack = numtext::StrToFloat(encodeUtf8(withoutGroups), settings);
        const double spacing = std::nextafter(value, INFINITY) - value;
        // Half a hundredth, plus slack for the rounding to 15 digits. Just below 10^13 doubles lie
        // 2^-9, about 0.00195, apart, so about 0.0089 is allowed.
        const Extended allowed = Extended(0.005 * (1 + 1e-12)) + Extended(2 * spacing);
        if (appcore::Abs(readBack - Extended(value)) > allowed)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double))
        return 0;
    appcore::SetFloatingPointMode();
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    // FloatToStrF takes finite values from zero up, so a negative input is folded over instead of
    // wasted; infinities and NaNs are dropped next.
    value = std::fabs(value);
    if (!std::isfinite(value))
        return 0;
    for (const auto& settings : kSeparatorPairs) {
        // With equal separators a grouped text cannot be taken apart again.
        if (settings.DecimalSeparator != settings.ThousandSeparator)
            check(value, settings);
    }
    return 0;
}
