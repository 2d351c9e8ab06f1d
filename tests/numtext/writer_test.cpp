// SPDX-License-Identifier: MIT
#include "numtext/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using numtext::FloatToStrF;
using numtext::TFormatSettings;

namespace {

const std::string kNoBreakSpace = "\xC2\xA0";

// The expected text for other separators, from the one written with the
// decimal point and the comma between groups.
std::string withSeparators(const std::string& pointText, const std::string& decimal, const std::string& thousands)
{
    std::string text;
    for (char c : pointText) {
        if (c == '.')
            text += decimal;
        else if (c == ',')
            text += thousands;
        else
            text += c;
    }
    return text;
}

double below(double value, int steps)
{
    for (int i = 0; i < steps; ++i)
        value = std::nextafter(value, 0.0);
    return value;
}

struct WriteRow {
    double value;
    std::string pointText;  // with '.' as decimal and ',' as thousands separator
};

TEST(FloatToStrF, WritesTwoDecimalsRoundedWithinTheTolerance)
{
    const WriteRow rows[] = {
        {0, "0.00"},
        {0.004, "0.00"},
        {0.005, "0.01"},            // stored a little above the midpoint
        {below(0.005, 1), "0.01"},  // within the tolerance of the midpoint
        {below(0.005, 2), "0.00"},  // beyond it
        {0.015, "0.02"},            // stored 0.01499999999999999944...
        {0.125, "0.13"},            // an exact half rounds up
        {0.995, "1.00"},            // the carry creates the integer digit
        {1, "1.00"},
        {1.005, "1.00"},  // stored 1.00499999...: the tolerance is relative to the fraction
        {2.5, "2.50"},
        {2.675, "2.67"},
        {5, "5.00"},
        {std::sqrt(2.0), "1.41"},
        {12.345, "12.35"},
        {25.715, "25.72"},      // the tolerance on 0.715 reaches the midpoint
        {999.995, "1,000.00"},  // the carry adds a digit and a group
        {1234567.891, "1,234,567.89"},
        {9999999999.99, "9,999,999,999.99"},
        {10000000000, "10,000,000,000.00"},  // precision 10 does not limit the digits
        {1234567890123.456, "1,234,567,890,123.46"},
        {12345678901234.567, "12,345,678,901,234.60"},   // 14 integer digits: one decimal
        {123456789012345.67, "123,456,789,012,346.00"},  // 15 integer digits: a whole number
        {999999999999999.5, "1,000,000,000,000,000.00"},
        {1234567890123456789.0, "1,234,567,890,123,460,000.00"},       // the 16th digit rounds
        {1e35, "100,000,000,000,000,000,000,000,000,000,000,000.00"},  // 36 integer digits
        {1e36, "1.00000000000000E+036"},
        {9.999999999999996e40, "1.000000000000000E+041"},  // the carry reaches the guard digit
        {1e300, "1.00000000000000E+300"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {1e-20, "0.00"},
        {std::numeric_limits<double>::denorm_min(), "0.00"},
        {0.045, "0.05"},
        {0.1, "0.10"},
        {0.999, "1.00"},
        {123.0, "123.00"},
    };
    const struct {
        TFormatSettings settings;
        std::string decimal;
        std::string thousands;
    } locales[] = {
        {{U'.', U','}, ".", ","},
        {{U',', U'\u00A0'}, ",", kNoBreakSpace},
        {{U'?', U'~'}, "?", "~"},  // odd ones, so a hard-coded separator fails
    };
    for (const auto& locale : locales) {
        for (const WriteRow& row : rows) {
            const std::string expected = withSeparators(row.pointText, locale.decimal, locale.thousands);
            SCOPED_TRACE(expected);
            EXPECT_EQ(FloatToStrF(row.value, numtext::ffNumber, 10, 2, locale.settings), expected);
        }
    }
}

TEST(FloatToStrF, LeavesGroupsOutWithoutAThousandsSeparator)
{
    EXPECT_EQ(FloatToStrF(1234567.891, numtext::ffNumber, 10, 2, {U',', U'\0'}), "1234567,89");
    EXPECT_EQ(FloatToStrF(1e36, numtext::ffNumber, 10, 2, {U',', U'\0'}), "1,00000000000000E+036");
}

TEST(FloatToStrF, WritesWithTheProcessSettingsByDefault)
{
    const TFormatSettings saved = numtext::DefaultFormatSettings;
    numtext::DefaultFormatSettings = {U',', U'\u202F'};
    EXPECT_EQ(FloatToStrF(1234.5, numtext::ffNumber, 10, 2),
              "1\xE2\x80\xAF"
              "234,50");
    numtext::DefaultFormatSettings = saved;
}

TEST(FloatToStrF, IgnoresThePrecision)
{
    for (int precision : {0, 1, 10, 15, 18})
        EXPECT_EQ(FloatToStrF(1234567.891, numtext::ffNumber, precision, 2, {U'.', U','}), "1,234,567.89");
}

TEST(FloatToStrF, RefusesWhatItDoesNotWrite)
{
    EXPECT_THROW(FloatToStrF(1, numtext::ffGeneral, 10, 2), std::invalid_argument);
    EXPECT_THROW(FloatToStrF(1, numtext::ffCurrency, 10, 2), std::invalid_argument);
    EXPECT_THROW(FloatToStrF(1, numtext::ffNumber, 10, 3), std::invalid_argument);
}

}  // namespace
