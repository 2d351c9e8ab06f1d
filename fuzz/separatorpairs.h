// SPDX-License-Identifier: MIT
// The separator pairs the fuzzers try: the locales users have, and the odd
// settings a user can make.
#pragma once

#include "numtext/numtext.h"

#include <array>

inline constexpr std::array<numtext::TFormatSettings, 5> kSeparatorPairs = {{
    {U',', U'\u00A0'},  // decimal comma, no-break space between groups
    {U'.', U','},       // decimal point, comma between groups
    {U',', U','},       // both the same: no thousands test
    {U',', U'\0'},      // no thousands separator
    {U'\u00B7', U'.'},  // a decimal separator outside ASCII (middle dot)
}};
