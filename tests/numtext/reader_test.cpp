// SPDX-License-Identifier: MIT
#include "numtext/numtext.h"

#include "appcore/exceptions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <optional>
#include <string>

using numtext::StrToFloat;
using numtext::TextToFloat;
using numtext::TFormatSettings;

namespace {

// Decimal comma with the no-break space between groups, and the decimal point
// with the comma between groups.
constexpr TFormatSettings kComma{U',', U'\u00A0'};
constexpr TFormatSettings kPoint{U'.', U','};

const std::string kNoBreakSpace = "\xC2\xA0";
const std::optional<long double> kRejected;

std::optional<long double> read(const std::string& text, const TFormatSettings& settings)
{
    long double value = 0;
    if (!TextToFloat(text, value, settings))
        return std::nullopt;
    return value;
}

void expectRead(const std::string& text, const TFormatSettings& settings, std::optional<long double> expected)
{
    const std::optional<long double> actual = read(text, settings);
    ASSERT_EQ(actual.has_value(), expected.has_value()) << (expected ? "should be accepted" : "should be rejected");
    if (expected) {
        EXPECT_EQ(*actual, *expected);
        EXPECT_EQ(std::signbit(*actual), std::signbit(*expected));
    }
}

struct ReadRow {
    std::string text;
    std::optional<long double> withComma;
    std::optional<long double> withPoint;
};

TEST(TextToFloat, ReadsTheAcceptedFormUnderBothLocales)
{
    const ReadRow rows[] = {
        {"3", 3.0L, 3.0L},
        {"2,5", 2.5L, kRejected},  // the comma separates thousands under the point locale
        {"2.5", kRejected, 2.5L},  // a point is no decimal separator under the comma locale
        {"  4,75\t", 4.75L, kRejected},
        {"1234,5", 1234.5L, kRejected},
        {"1" + kNoBreakSpace + "234,5", kRejected, kRejected},  // a thousands separator is never accepted
        {"1 234,5", kRejected, kRejected},                       // a blank inside the number
        {"1,234.5", kRejected, kRejected},
        {"-3", -3.0L, -3.0L},
        {"+3", 3.0L, 3.0L},
        {"5,", 5.0L, kRejected},
        {"5.", kRejected, 5.0L},
        {",5", 0.5L, kRejected},
        {".5", kRejected, 0.5L},
        {"1,5e2", 150.0L, kRejected},
        {"1.5E-1", kRejected, 0.15L},  // 15 / 100, rounded once
        {"3e-2", 0.03L, 0.03L},
        {"007", 7.0L, 7.0L},
        {"-0", -0.0L, -0.0L},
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
        {"1e-5000", 0.0L, 0.0L},       // below it: zero, without an error
        {"\xD9\xA3", kRejected, kRejected},  // an Arabic-Indic digit three
        {kNoBreakSpace + "5", kRejected, kRejected},  // a no-break space is no blank
        {"5" + std::string(1, '\0') + "x", 5.0L, 5.0L},  // a NUL byte ends the text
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
        {"18446744073709551615", 0x1.fffffffffffffffep+63L, 0x1.fffffffffffffffep+63L},
        // One more digit: (2^64 - 1) * 10 rounds down to ...144, and + 5 stays
        // there, where the nearest value to the whole number would be ...160.
        {"184467440737095516155", 184467440737095516144.0L, 184467440737095516144.0L},
        // Fraction digits divide once by an exact power of ten.
        {"0,1", 0.1L, kRejected},
        {"123456789,123456789", 123456789123456789.0L / 1e9L, kRejected},
        {"0e-9862", 0.0L, 0.0L},  // the largest net exponent that stays in range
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
        long double nearest;
        long double relativeTolerance;
    };
    const Row rows[] = {
        // Powers built by repeated multiplication carry a little rounding.
        {"1e400", 1e400L, 1e-15L},
        {"-1e-400", -1e-400L, 1e-15L},
        {"1e4932", 1e4932L, 1e-15L},
        // Past 4930 the first step is 10^4930, then the rest; the result is
        // denormal here and has fewer significant bits.
        {"1e-4940", 1e-4940L, 1e-9L},
        {"123e-4945", 123e-4945L, 1e-9L},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("text: " + row.text);
        const long double value = StrToFloat(row.text, kPoint);
        EXPECT_LE(std::fabs(value - row.nearest), std::fabs(row.nearest) * row.relativeTolerance);
    }
}

TEST(TextToFloat, AppliesTheLengthLimitAfterTrimming)
{
    const std::string digits255(255, '7');
    const std::string digits256(256, '7');
    long double value = 0;
    EXPECT_TRUE(TextToFloat(digits255, value, kPoint));
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_TRUE(TextToFloat("  " + digits255 + "\t\n", value, kComma));
    EXPECT_FALSE(TextToFloat(digits256, value, kPoint));
    EXPECT_FALSE(TextToFloat(" " + digits256 + " ", value, kPoint));
}

TEST(TextToFloat, FollowsTheSeparatorsItIsGiven)
{
    struct Row {
        TFormatSettings settings;
        std::string text;
        std::optional<long double> expected;
    };
    const Row rows[] = {
        // Odd separators, so a hard-coded comma or point fails.
        {{U'?', U'~'}, "12?5", 12.5L},
        {{U'?', U'~'}, "1~2", kRejected},
        {{U'?', U'~'}, "12.5", kRejected},
        // Both separators equal: no thousands test, the first one is the point.
        {{U',', U','}, "2,5", 2.5L},
        {{U',', U','}, "2,5,0", kRejected},
        // No thousands separator at all: nothing is rejected on its account.
        {{U',', U'\0'}, "1234,5", 1234.5L},
        // A decimal separator outside ASCII is looked for as a character.
        {{U'\u00B7', U'.'}, "2\xC2\xB7" "5", 2.5L},
        {{U'\u00B7', U'.'}, "2,5", kRejected},
        // A blank as thousands separator rejects blanks at the ends too: the
        // thousands test runs before the trimming.
        {{U',', U' '}, " 5", kRejected},
        {{U',', U' '}, "5\t", 5.0L},
        // A thousands separator other than the point: "1.5" is rejected by
        // the point test whatever the thousands separator.
        {{U',', U'\u202F'}, "1\xE2\x80\xAF" "000", kRejected},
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
        "0e9863",                 // the power of ten alone leaves the range
        "0e-9863",                // also when dividing
        "1e999999999999",         // exponent digits far beyond any integer type
        "1e-99999999999999999999999999999",
        "1" + std::string(200, '0') + "e4800",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("text: " + text);
        long double value = 0;
        EXPECT_THROW(TextToFloat(text, value, kPoint), EOverflow);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0) << "a flag was left set";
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
    EXPECT_EQ(StrToFloat("1?5"), 1.5L);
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
