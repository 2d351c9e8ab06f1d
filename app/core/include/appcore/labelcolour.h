// SPDX-License-Identifier: MIT
#pragma once

namespace appcore {

// An opaque colour, 8 bits per channel in sRGB.
struct Rgb {
    unsigned char red;
    unsigned char green;
    unsigned char blue;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb clSkyBlue{166, 202, 240};
inline constexpr Rgb clBlack{0, 0, 0};

// A channel's linear light: the sRGB transfer function undone, 0 to 1.
double LinearChannel(unsigned char value);

// The contrast of two colours by the WCAG 2 formula: (L1 + 0.05) / (L2 + 0.05)
// of their relative luminances, the lighter one above. 1 for equal colours,
// 21 for black and white.
double ContrastRatio(Rgb a, Rgb b);

// The colour the window's transparent labels draw their text in, over the
// window's sky-blue background, given the desktop's window-text colour. That
// colour is kept where it is readable on sky blue (a contrast of at least
// 4.5:1); a dark colour scheme's light text is not, and black is used instead.
//   LabelTextColour({0, 0, 0})       -> {0, 0, 0}
//   LabelTextColour({0, 0, 128})     -> {0, 0, 128}  (9.4:1)
//   LabelTextColour({255, 255, 255}) -> {0, 0, 0}    (1.7:1)
// Every front end draws those labels in this colour.
Rgb LabelTextColour(Rgb windowText);

}  // namespace appcore
