// SPDX-License-Identifier: MIT
#include "appcore/labelcolour.h"

#include <algorithm>
#include <cmath>

namespace appcore {

namespace {

// The sRGB transfer function undone: a channel's linear light.
double linearChannel(unsigned char value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(Rgb colour)
{
    return 0.2126 * linearChannel(colour.red) + 0.7152 * linearChannel(colour.green) +
           0.0722 * linearChannel(colour.blue);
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
