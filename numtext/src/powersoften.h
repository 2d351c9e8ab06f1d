// SPDX-License-Identifier: MIT
#pragma once

#include <array>

namespace numtext {

// The largest k for which 10^k, built by multiplying 1 by ten k times, stays
// inside the extended range.
inline constexpr int kLargestPowerOfTen = 4932;

// 10^k for 0 <= k <= kLargestPowerOfTen, built by multiplying 1 by ten k
// times with every product rounded to extended precision: exact up to k = 27,
// and from there on carrying the rounding of every step, as the number reader
// and writer require.
long double PowerOfTen(int k);

// Up to 10^27 the products are exact (5^27 fits in 64 bits), so the powers a
// typed number needs come from literals without a call.
inline constexpr std::array<long double, 28> kExactPowersOfTen = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};

inline long double FastPowerOfTen(int k)
{
    return k < static_cast<int>(kExactPowersOfTen.size()) ? kExactPowersOfTen[static_cast<std::size_t>(k)]
                                                          : PowerOfTen(k);
}

}  // namespace numtext
