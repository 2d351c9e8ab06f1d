// SPDX-License-Identifier: MIT
// GoogleTest prints an extended value's encoding as sign-and-exponent and
// significand in hexadecimal, e.g. 3FFF:8000000000000000 for 1, so that a
// failed comparison shows the bits that differ.
#pragma once

#include "appcore/extended.h"

#include <cinttypes>
#include <cstdio>
#include <ostream>

namespace appcore {
inline void PrintTo(const ExtendedBits& bits, std::ostream* out)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, bits.signAndExponent, bits.significand);
    *out << text;
}
}  // namespace appcore
