// SPDX-License-Identifier: MIT
#include "appcore/labelcolour.h"

#include <algorithm>

namespace appcore {

namespace {

// x to the power 2/5, for x in (0, 1], as the root of y^5 = x^2 by Newton's
// method. From y = 1, at or above the root, each step falls toward it until
// rounding stops the fall. The C library's pow would do, but its code and
// tables cost the program about 200 KiB of memory for the few labels
// coloured at start-up.
double twoFifthsPower(double x)
{
    const double square = x * x;
    double y = 1;
    for (;;) {
        const double y2 = y * y;
        const double next = (4 * y + square / (y2 * y2)) / 5;
        if (!(next < y))
            return y;
        y = next;
    }
}

}  // namespace

// The sRGB transfer function undone: a channel's linear light.
double LinearChannel(unsigned char value)
{
    const double c = value / 255.0;
    if (c <= 0.04045)
        return c / 12.92;
    const double x = (c + 0.055) / 1.055;
    return x * x * twoFifthsPower(x);  // x^2.4
}

namespace {

double relativeLuminance(Rgb colour)
{
    return 0.2126 * LinearChannel(colour.red) + 0.7152 * LinearChannel(colour.green) +
           0.0722 * LinearChannel(colour.blue);
}

// WCAG's level AA for normal text; the labels' 16 px are normal text.
constexpr double kReadableContrast = 4.5;

}  // namespace

double ContrastRatio(Rgb a, Rgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb LabelTextColour(Rgb windowText)
{
    return ContrastRatio(windowText, clSkyBlue) >= kReadableContrast ? windowText : clBlack;
}

}  // namespace appcore
