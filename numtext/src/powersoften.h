// SPDX-License-Identifier: MIT
#pragma once

#include "appcore/extended.h"

#include <array>
#include <bit>
#include <cstdint>

namespace numtext {

using appcore::Extended;

// The largest k for which 10^k, built by multiplying 1 by ten k times, stays
// inside the extended range.
inline constexpr int kLargestPowerOfTen = 4932;

// 10^k for 0 <= k <= kLargestPowerOfTen, built by multiplying 1 by ten k
// times with every product rounded to extended precision: exact up to k = 27,
// and from there on carrying the rounding of every step, as the number reader
// and writer require.
Extended PowerOfTen(int k);

// 10^k = 5^k * 2^k is exact up to k = 27, where 5^k still fits in 64 bits: its
// encoding is 5^k shifted up to the integer bit, with the exponent of 10^k.
constexpr Extended ExactPowerOfTen(int k)
{
    std::uint64_t five = 1;
    for (int i = 0; i < k; ++i)
        five *= 5;
    const int shift = std::countl_zero(five);
    return appcore::FromBits(static_cast<std::uint16_t>(appcore::PortableExtended::kBias + k + 63 - shift),
                             five << shift);
}

// The powers a typed number needs, without a call.
inline constexpr std::array<Extended, 28> kExactPowersOfTen = [] {
    std::array<Extended, 28> powers{};
    for (int k = 0; k < 28; ++k)
        powers[static_cast<std::size_t>(k)] = ExactPowerOfTen(k);
    return powers;
}();

inline Extended FastPowerOfTen(int k)
{
    return k < static_cast<int>(kExactPowersOfTen.size()) ? kExactPowersOfTen[static_cast<std::size_t>(k)]
                                                          : PowerOfTen(k);
}

}  // namespace numtext
