// SPDX-License-Identifier: MIT
// Random side lengths written and read back: the result text, without its
// thousands separators, names the value to within half a hundredth.
#include "numtext/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

// Removes the separator as a whole byte sequence, since the reader rejects thousands separators:
// "1\xC2\xA0234,50" becomes "1234,50".
std::string withoutGroups(const std::string& text, const std::string& separator)
{
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        // An empty separator would match everywhere and advance i by zero, so the loop would never
        // end.
        if (!separator.empty() && text.compare(i, separator.size(), separator) == 0) {
            i += separator.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

TEST(NumberText, WrittenValuesReadBackWithinHalfAHundredth)
{
    // Each thousands string must be the UTF-8 form of the ThousandSeparator beside it, or the
    // groups stay in and StrToFloat throws.
    const struct {
        numtext::TFormatSettings settings;
        std::string thousands;
    } locales[] = {
        {{U',', U'\u00A0'}, "\xC2\xA0"},
        {{U'.', U','}, ","},
        {{U',', U'\0'}, ""},
    };
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> exponent(-12, 13);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    for (int i = 0; i < 20000; ++i) {
        // Half the values spread evenly over the decades, half with any bit
        // pattern below 10^13.
        double value = std::pow(10.0, exponent(random));
        if (i % 2 == 1) {
            // The mask clears the sign bit, so no value is negative.
            const std::uint64_t bits = anyBits(random) & 0x7FFF'FFFF'FFFF'FFFF;
            std::memcpy(&value, &bits, sizeof value);
            // From 10^13 on there are 14 integer digits and the writer keeps one decimal, too
            // coarse for the bound below.
            if (!std::isfinite(value) || value >= 1e13)
                continue;
        }
        for (const auto& locale : locales) {
            std::string text;
            ASSERT_NO_THROW(text = numtext::FloatToStrF(value, numtext::ffNumber, 10, 2, locale.settings));
            using appcore::Extended;
            const Extended readBack = numtext::StrToFloat(withoutGroups(text, locale.thousands), locale.settings);
            // The gap to the next double, about 0.002 just below 10^13, allows for midpoints the
            // writer rounds up from slightly beneath.
            const double spacing = std::nextafter(value, INFINITY) - value;
            const Extended error = appcore::Abs(readBack - Extended(value));
            ASSERT_LE(error, Extended(0.005) + Extended(2 * spacing)) << "value " << value << " written as " << text;
        }
    }
}

}  // namespace
