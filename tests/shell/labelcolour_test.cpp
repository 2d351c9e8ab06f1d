// SPDX-License-Identifier: MIT
// The labels' text colour over the window's sky blue: the desktop's window
// text where it reads well there, black where it does not.
#include "appcore/labelcolour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using appcore::Rgb;

std::string describe(Rgb colour)
{
    return "rgb(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
           std::to_string(colour.blue) + ")";
}

// The program computes the curve without the C library's pow; every channel
// value must still land on it.
TEST(LinearChannel, FollowsTheSrgbCurveForEveryChannelValue)
{
    for (int value = 0; value <= 255; ++value) {
        SCOPED_TRACE(value);
        const double c = value / 255.0;
        const double expected = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        EXPECT_NEAR(appcore::LinearChannel(static_cast<unsigned char>(value)), expected, 1e-15);
    }
}

TEST(ContrastRatio, FollowsTheWcagFormula)
{
    struct Row {
        const char* text;
        Rgb a;
        Rgb b;
        double expected;
    };
    const Row rows[] = {
        {"black on white, the largest", {0, 0, 0}, {255, 255, 255}, 21.0},
        {"a colour on itself, the smallest", {166, 202, 240}, {166, 202, 240}, 1.0},
        {"black on sky blue", {0, 0, 0}, appcore::clSkyBlue, 12.328},
        {"white on sky blue", {255, 255, 255}, appcore::clSkyBlue, 1.7035},
        // Channel 10 lies on the linear part of the sRGB curve, 11 above it.
        {"dark grey 10 on black", {10, 10, 10}, {0, 0, 0}, (10 / 255.0 / 12.92 + 0.05) / 0.05},
        {"green weighs most: pure green on black", {0, 255, 0}, {0, 0, 0}, (0.7152 + 0.05) / 0.05},
        {"blue weighs least: pure blue on black", {0, 0, 255}, {0, 0, 0}, (0.0722 + 0.05) / 0.05},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_NEAR(appcore::ContrastRatio(row.a, row.b), row.expected, 0.001);
        EXPECT_DOUBLE_EQ(appcore::ContrastRatio(row.a, row.b), appcore::ContrastRatio(row.b, row.a));
    }
}

TEST(LabelTextColour, KeepsTheWindowTextOnlyWhereItReadsOnSkyBlue)
{
    struct Row {
        const char* text;
        Rgb windowText;
        Rgb expected;
    };
    const Row rows[] = {
        // The examples in labelcolour.h.
        {"a light scheme's black", {0, 0, 0}, {0, 0, 0}},
        {"navy, 9.4:1", {0, 0, 128}, {0, 0, 128}},
        {"a dark scheme's white, 1.7:1", {255, 255, 255}, {0, 0, 0}},

        {"Breeze's near-black, 8.9:1", {35, 38, 39}, {35, 38, 39}},
        {"Breeze Dark's near-white, 1.7:1", {252, 252, 252}, {0, 0, 0}},
        {"pure blue, 5.0:1", {0, 0, 255}, {0, 0, 255}},
        {"a high-contrast scheme's yellow, 1.6:1", {255, 255, 0}, {0, 0, 0}},
        {"green, 3.0:1", {0, 128, 0}, {0, 0, 0}},
        {"mid grey, 2.4:1", {127, 127, 127}, {0, 0, 0}},
        // The two greys either side of 4.5:1.
        {"grey 83, 4.52:1: kept", {83, 83, 83}, {83, 83, 83}},
        {"grey 84, 4.45:1: black", {84, 84, 84}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(describe(appcore::LabelTextColour(row.windowText)), describe(row.expected));
    }
}

}  // namespace
