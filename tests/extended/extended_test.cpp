// SPDX-License-Identifier: MIT
// The extended type as the number code uses it, on whichever path the build
// takes: encodings, conversions, comparisons and truncation. The arithmetic
// itself is compared with the x87 operand by operand in differential.cpp.
#include "appcore/extended.h"

#include "extendedbitsprinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using appcore::Bits;
using appcore::Extended;
using appcore::ExtendedBits;
using appcore::FromBits;

namespace {

// Pins the exact results of Extended to literal encodings. The tests build values from C++ numbers
// or with FromBits, apply one operation or a short chain, and mostly compare Bits() of the result,
// because == treats both zeros as equal and a NaN as unequal to itself. Where the order of values
// is the subject, the comparison operators are tested directly. An exponent field of 0x3FFF stands
// for 2^0, and the top bit of the significand is the explicit integer bit.
constexpr Extended kInfinity = FromBits(0x7FFF, 0x8000000000000000);
constexpr Extended kNaN = FromBits(0xFFFF, 0xC000000000000000);

TEST(Extended, ConvertsIntegersAndDoublesExactly)
{
    struct Row {
        const char* what;
        Extended value;
        ExtendedBits bits;
    };
    // The encodings can be worked out by hand. Ten is 1.25 * 2^3, so the field is 0x3FFF + 3 =
    // 0x4002 and the significand 0xA000000000000000. The smallest denormal double is 2^-1074, and
    // 0x3FFF - 1074 = 0x3BCD, well inside the normal range of this format.
    const Row rows[] = {
        {"zero", Extended(0), {0x0000, 0}},
        {"negative zero", Extended(-0.0), {0x8000, 0}},
        {"one", Extended(1), {0x3FFF, 0x8000000000000000}},
        {"ten", Extended(10), {0x4002, 0xA000000000000000}},
        {"minus three", Extended(-3), {0xC000, 0xC000000000000000}},
        {"2^64 - 1", Extended(std::numeric_limits<std::uint64_t>::max()), {0x403E, 0xFFFFFFFFFFFFFFFF}},
        {"-2^63", Extended(std::numeric_limits<std::int64_t>::min()), {0xC03E, 0x8000000000000000}},
        {"0.1 as a double", Extended(0.1), {0x3FFB, 0xCCCCCCCCCCCCD000}},
        {"the largest double", Extended(std::numeric_limits<double>::max()), {0x43FE, 0xFFFFFFFFFFFFF800}},
        {"the smallest normal double", Extended(std::numeric_limits<double>::min()), {0x3C01, 0x8000000000000000}},
        {"the smallest denormal double, normal here",
         Extended(std::numeric_limits<double>::denorm_min()),
         {0x3BCD, 0x8000000000000000}},
        {"a denormal double with more bits",
         Extended(3 * std::numeric_limits<double>::denorm_min()),
         {0x3BCE, 0xC000000000000000}},
        {"infinity", Extended(std::numeric_limits<double>::infinity()), {0x7FFF, 0x8000000000000000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Bits(row.value), row.bits);
        // FromBits and Bits must also be inverses, since the other tests rely on them to build and
        // inspect values.
        EXPECT_EQ(Bits(FromBits(row.bits.signAndExponent, row.bits.significand)), row.bits);
    }
}

TEST(Extended, ComparesAsNumbers)
{
    const Extended denormal = FromBits(0x0000, 0x0000000000000001);
    const Extended smallestNormal = FromBits(0x0001, 0x8000000000000000);
    // The two zeros differ in encoding, so comparing raw bits would fail here.
    EXPECT_TRUE(Extended(0) == -Extended(0));
    EXPECT_FALSE(Extended(0) < -Extended(0));
    EXPECT_TRUE(Extended(0) < denormal);
    EXPECT_TRUE(denormal < smallestNormal);
    // Among negatives the larger magnitude is the smaller number, so the order of the encodings is
    // reversed.
    EXPECT_TRUE(-smallestNormal < -denormal);
    EXPECT_TRUE(-kInfinity < Extended(-1));
    EXPECT_TRUE(Extended(2) > Extended(1.5));
    EXPECT_TRUE(Extended(-2) < Extended(-1.5));
    // One unit in the last place above 1, a difference of 2^-63 that a detour through double would
    // lose.
    EXPECT_TRUE(FromBits(0x3FFF, 0x8000000000000001) > Extended(1));
    EXPECT_TRUE(Extended(1) >= Extended(1));
    // A NaN is unordered with everything, itself too.
    EXPECT_FALSE(kNaN == kNaN);
    EXPECT_TRUE(kNaN != kNaN);
    EXPECT_FALSE(kNaN < Extended(1));
    // Shows that >= cannot be written as the negation of <, which is false for a NaN too.
    EXPECT_FALSE(kNaN >= Extended(1));
}

TEST(Extended, NegationAndAbsoluteValueTouchOnlyTheSign)
{
    EXPECT_EQ(Bits(-FromBits(0x0000, 0x1234)), (ExtendedBits{0x8000, 0x1234}));
    // kNaN has its sign bit set, so negating it clears the bit and keeps the payload.
    EXPECT_EQ(Bits(-kNaN), (ExtendedBits{0x7FFF, 0xC000000000000000}));
    EXPECT_EQ(Bits(appcore::Abs(FromBits(0xC000, 0xC000000000000000))), (ExtendedBits{0x4000, 0xC000000000000000}));
    EXPECT_EQ(Bits(appcore::Abs(-Extended(0))), (ExtendedBits{0x0000, 0}));
    EXPECT_TRUE(appcore::SignBit(-Extended(0)));
    EXPECT_FALSE(appcore::SignBit(Extended(0)));
}

TEST(Extended, TruncatesTowardZero)
{
    struct Row {
        ExtendedBits value;
        ExtendedBits truncated;
        std::int64_t asInteger;
    };
    // For 2.75 the exponent is 1, so the top two significand bits are the integer part: 0xB is
    // binary 1011, and keeping 10 leaves 0x8, which is 2. Just below 2^63 a single fraction bit is
    // left to clear.
    const Row rows[] = {
        {{0x3FFE, 0xFFFFFFFFFFFFFFFF}, {0x0000, 0}, 0},                                    // just below 1
        {{0xBFFE, 0xFFFFFFFFFFFFFFFF}, {0x8000, 0}, 0},                                    // keeps the sign of zero
        {{0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FFF, 0x8000000000000000}, 1},                   // just below 2
        {{0x4000, 0xB000000000000000}, {0x4000, 0x8000000000000000}, 2},                   // 2.75
        {{0xC000, 0xB000000000000000}, {0xC000, 0x8000000000000000}, -2},                  // -2.75
        {{0x403D, 0xFFFFFFFFFFFFFFFF}, {0x403D, 0xFFFFFFFFFFFFFFFE}, 0x7FFFFFFFFFFFFFFF},  // 2^63 - 1/2
        {{0x0000, 0x0000000000000005}, {0x0000, 0}, 0},                                    // a denormal
    };
    for (const Row& row : rows) {
        const Extended value = FromBits(row.value.signAndExponent, row.value.significand);
        SCOPED_TRACE(row.asInteger);
        EXPECT_EQ(Bits(appcore::Trunc(value)), row.truncated);
        EXPECT_EQ(appcore::TruncToInt64(value), row.asInteger);
    }
    // From 2^63 on every value is an integer.
    const Extended large = FromBits(0x4050, 0xABCDEF0123456789);
    EXPECT_EQ(Bits(appcore::Trunc(large)), Bits(large));
    EXPECT_EQ(Bits(appcore::Trunc(kInfinity)), Bits(kInfinity));
}

TEST(Extended, OperatorsRoundToNearestEven)
{
    // 2^64 + 1 needs 65 bits: the tie goes to the even 2^64, and 2^64 + 3
    // up to 2^64 + 4.
    const Extended twoTo64 = FromBits(0x403F, 0x8000000000000000);
    EXPECT_EQ(Bits(twoTo64 + Extended(1)), Bits(twoTo64));
    // Values here are 2 apart, so 3 lies midway between significands ending in 1 and 2, and the
    // even one wins.
    EXPECT_EQ(Bits(twoTo64 + Extended(3)), (ExtendedBits{0x403F, 0x8000000000000002}));
    EXPECT_EQ(Bits(Extended(1) / Extended(10)), (ExtendedBits{0x3FFB, 0xCCCCCCCCCCCCCCCD}));
    EXPECT_EQ(Bits(Extended(0.1) * Extended(10)), (ExtendedBits{0x3FFF, 0x8000000000000200})) << "exact: 1 + 2^-54";
    // 1/3 rounds up to a significand of 0xAAAAAAAAAAAAAAAB. Three times that is 2^65 + 1, and
    // rounding to 64 bits drops the excess, giving exactly 1.
    EXPECT_EQ(Bits(Extended(1) / Extended(3) * Extended(3)), (ExtendedBits{0x3FFF, 0x8000000000000000}));
    EXPECT_EQ(Bits(Extended(1) - Extended(1)), (ExtendedBits{0x0000, 0})) << "an exact zero difference is +0";
    EXPECT_EQ(Bits(-Extended(0) + -Extended(0)), (ExtendedBits{0x8000, 0}));
    // The largest value times two overflows to infinity without the checked layer.
    EXPECT_EQ(Bits(FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF) * Extended(2)), Bits(kInfinity));
}

}  // namespace
