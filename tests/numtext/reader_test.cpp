// SPDX-License-Identifier: MIT
#include "numtext/numtext.h"

#include "appcore/exceptions.h"

#include "extendedbitsprinter.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <optional>
#include <string>

using appcore::Extended;
using appcore::FromBits;
using numtext::StrToFloat;
using numtext::TextToFloat;
using numtext::TFormatSettings;

namespace {

// Decimal comma with the no-break space between groups, and the decimal point
// with the comma between groups.
constexpr TFormatSettings kComma{U',', U'\u00A0'};
constexpr TFormatSettings kPoint{U'.', U','};

// Values that are no double, as their extended encodings: the nearest values
// to 0.1, 0.15 and 0.03.
constexpr Extended kTenth = FromBits(0x3FFB, 0xCCCCCCCCCCCCCCCD);
constexpr Extended kPointFifteen = FromBits(0x3FFC, 0x999999999999999A);
constexpr Extended kPointZeroThree = FromBits(0x3FF9, 0xF5C28F5C28F5C28F);

const std::string kNoBreakSpace = "\xC2\xA0";
const std::optional<Extended> kRejected;

std::optional<Extended> read(const std::string& text, const TFormatSettings& settings)
{
    Extended value;
    if (!TextToFloat(text, value, settings))
        return std::nullopt;
    return value;
}

void expectRead(const std::string& text, const TFormatSettings& settings, std::optional<Extended> expected)
{
    const std::optional<Extended> actual = read(text, settings);
    ASSERT_EQ(actual.has_value(), expected.has_value()) << (expected ? "should be accepted" : "should be rejected");
    if (expected) {
        EXPECT_EQ(appcore::Bits(*actual), appcore::Bits(*expected)) << "the same encoding, the sign of a zero too";
    }
}

struct ReadRow {
    std::string text;
    std::optional<Extended> withComma;
    std::optional<Extended> withPoint;
};

TEST(TextToFloat, ReadsTheAcceptedFormUnderBothLocales)
{
    const ReadRow rows[] = {
        {"3", Extended(3.0), Extended(3.0)},
        {"2,5", Extended(2.5), kRejected},  // the comma separates thousands under the point locale
        {"2.5", kRejected, Extended(2.5)},  // a point is no decimal separator under the comma locale
        {"  4,75\t", Extended(4.75), kRejected},
        {"1234,5", Extended(1234.5), kRejected},
        {"1" + kNoBreakSpace + "234,5", kRejected, kRejected},  // a thousands separator is never accepted
        {"1 234,5", kRejected, kRejected},                      // a blank inside the number
        {"1,234.5", kRejected, kRejected},
        {"-3", Extended(-3.0), Extended(-3.0)},
        {"+3", Extended(3.0), Extended(3.0)},
        {"5,", Extended(5.0), kRejected},
        {"5.", kRejected, Extended(5.0)},
        {",5", Extended(0.5), kRejected},
        {".5", kRejected, Extended(0.5)},
        {"1,5e2", Extended(150.0), kRejected},
        {"1.5E-1", kRejected, kPointFifteen},  // 15 / 100, rounded once
        {"3e-2", kPointZeroThree, kPointZeroThree},
        {"007", Extended(7.0), Extended(7.0)},
        {"-0", Extended(-0.0), Extended(-0.0)},
        {"", kRejected, kRejected},
        {"   ", kRejected, kRejected},
        {"-", kRejected, kRejected},
        {",", kRejected, kRejected},
        {".", kRejected, kRejected},
        {"1,2,3", kRejected, kRejected},  // only the first comma becomes the point
        {"2.5.1", kRejected, kRejected},
        {"- 5", kRejected, kRejected},
        {"1e", kRejected, kRejected},
        {"e3", kRejected, kRejected},
        {"0x1A", kRejected, kRejected},
        {"NaN", kRejected, kRejected},
        {"inf", kRejected, kRejected},
        {"1e+", kRejected, kRejected},
        {"1e2.5", kRejected, kRejected},
        {"1e-5000", Extended(0.0), Extended(0.0)},                         // below it: zero, without an error
        {"\xD9\xA3", kRejected, kRejected},                                // an Arabic-Indic digit three
        {kNoBreakSpace + "5", kRejected, kRejected},                       // a no-break space is no blank
        {"5" + std::string(1, '\0') + "x", Extended(5.0), Extended(5.0)},  // a NUL byte ends the text
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE("text: [" + row.text + "]");
        expectRead(row.text, kComma, row.withComma);
        expectRead(row.text, kPoint, row.withPoint);
    }
}

TEST(TextToFloat, RoundsEveryStepOfTheDigitsOnItsOwn)
{
    const ReadRow rows[] = {
        // 20 digits, 2^64 - 1: still exact in a 64-bit significand.
        {"18446744073709551615", Extended(0xFFFFFFFFFFFFFFFFu), Extended(0xFFFFFFFFFFFFFFFFu)},
        // One more digit: (2^64 - 1) * 10 rounds down to ...144, and + 5 stays
        // there, where the nearest value to the whole number would be ...160.
        {"184467440737095516155", FromBits(0x4042, 0x9FFFFFFFFFFFFFFF), FromBits(0x4042, 0x9FFFFFFFFFFFFFFF)},
        // Fraction digits divide once by an exact power of ten.
        {"0,1", kTenth, kRejected},
        {"123456789,123456789", FromBits(0x4019, 0xEB79A2A3F35BA6E7), kRejected},  // 123456789123456789 / 10^9,
        {"0e-9862", Extended(0.0), Extended(0.0)},  // the largest net exponent that stays in range
        // 30 digits: the 11 past the 19th are each a rounded product and sum.
        {"123456789012345678901234567890", FromBits(0x405F, 0xC77487FB61B9F076), FromBits(0x405F, 0xC77487FB61B9F076)},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE("text: " + row.text);
        expectRead(row.text, kComma, row.withComma);
        expectRead(row.text, kPoint, row.withPoint);
    }
}

TEST(TextToFloat, ScalesFarExponentsWithinTheExtendedRange)
{
    struct Row {
        std::string text;
        Extended nearest;  // the extended value nearest to the text
        double relativeTolerance;
    };
    const Row rows[] = {
        // Powers built by repeated multiplication carry a little rounding.
        {"1e400", FromBits(0x452F, 0xDA763FC8CB9FF9E6), 1e-15},
        {"-1e-400", FromBits(0xBACE, 0x95FE7E07C91EFAFA), 1e-15},
        {"1e4932", FromBits(0x7FFE, 0xD72CB2A95C7EF6CD), 1e-15},
        // Past 4930 the first step is 10^4930, then the rest; the result is
        // denormal here and has fewer significant bits.
        {"1e-4940", FromBits(0x0000, 0x0000000663278E62), 1e-9},
        {"123e-4945", FromBits(0x0000, 0x000000000202E0A1), 1e-9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("text: " + row.text);
        const Extended value = StrToFloat(row.text, kPoint);
        EXPECT_LE(appcore::Abs(value - row.nearest), appcore::Abs(row.nearest) * Extended(row.relativeTolerance));
    }
}

TEST(TextToFloat, AppliesTheLengthLimitAfterTrimming)
{
    const std::string digits255(255, '7');
    const std::string digits256(256, '7');
    Extended value;
    EXPECT_TRUE(TextToFloat(digits255, value, kPoint));
    EXPECT_LT(appcore::Abs(value), FromBits(0x7FFF, 0x8000000000000000)) << "finite";
    EXPECT_TRUE(TextToFloat("  " + digits255 + "\t\n", value, kComma));
    EXPECT_FALSE(TextToFloat(digits256, value, kPoint));
    EXPECT_FALSE(TextToFloat(" " + digits256 + " ", value, kPoint));
}

TEST(TextToFloat, FollowsTheSeparatorsItIsGiven)
{
    struct Row {
        TFormatSettings settings;
        std::string text;
        std::optional<Extended> expected;
    };
    const Row rows[] = {
        // Odd separators, so a hard-coded comma or point fails.
        {{U'?', U'~'}, "12?5", Extended(12.5)},
        {{U'?', U'~'}, "1~2", kRejected},
        {{U'?', U'~'}, "12.5", kRejected},
        // Both separators equal: no thousands test, the first one is the point.
        {{U',', U','}, "2,5", Extended(2.5)},
        {{U',', U','}, "2,5,0", kRejected},
        // No thousands separator at all: nothing is rejected on its account.
        {{U',', U'\0'}, "1234,5", Extended(1234.5)},
        // A decimal separator outside ASCII is looked for as a character.
        {{U'\u00B7', U'.'},
         "2\xC2\xB7"
         "5",
         Extended(2.5)},
        {{U'\u00B7', U'.'}, "2,5", kRejected},
        // A blank as thousands separator rejects blanks at the ends too: the
        // thousands test runs before the trimming.
        {{U',', U' '}, " 5", kRejected},
        {{U',', U' '}, "5\t", Extended(5.0)},
        // A thousands separator other than the point: "1.5" is rejected by
        // the point test whatever the thousands separator.
        {{U',', U'\u202F'},
         "1\xE2\x80\xAF"
         "000",
         kRejected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("text: [" + row.text + "]");
        expectRead(row.text, row.settings, row.expected);
    }
}

TEST(TextToFloat, RaisesOverflowBeyondTheExtendedRange)
{
    const std::string texts[] = {
        "1e5000",
        "-1e5000",
        "1e4933",
        "0e9863",          // the power of ten alone leaves the range
        "0e-9863",         // also when dividing
        "1e999999999999",  // exponent digits far beyond any integer type
        "1e-99999999999999999999999999999",
        "1" + std::string(200, '0') + "e4800",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("text: " + text);
        Extended value;
        EXPECT_THROW(TextToFloat(text, value, kPoint), EOverflow);
#if defined(FE_INEXACT)  // WebAssembly has no exception flags
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0) << "a flag was left set";
#endif
    }
}

TEST(StrToFloat, QuotesTheTextAsPassedInWhenRejecting)
{
    const std::string long_text = "  " + std::string(300, '1') + "x ";
    const std::string texts[] = {"2.5", "", "  4,75x\t", "5%", "1" + kNoBreakSpace + "000", long_text};
    for (const std::string& text : texts) {
        SCOPED_TRACE("text: [" + text + "]");
        try {
            StrToFloat(text, kComma);
            FAIL() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), "\"" + text + "\" is an invalid float");
        }
    }
}

TEST(StrToFloat, ReadsWithTheProcessSettingsByDefault)
{
    const TFormatSettings saved = numtext::DefaultFormatSettings;
    numtext::DefaultFormatSettings = {U'?', U'~'};
    EXPECT_EQ(StrToFloat("1?5"), Extended(1.5));
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
    numtext::DefaultFormatSettings = saved;
}

TEST(StrToFloat, OverflowIsNoConversionError)
{
    try {
        StrToFloat("1e5000", kPoint);
        FAIL() << "no error";
    } catch (const EConvertError&) {
        FAIL() << "an overflow must not be reported as a text that is no number";
    } catch (const EOverflow& error) {
        EXPECT_EQ(error.Message(), "Floating point overflow");
    }
}

}  // namespace
