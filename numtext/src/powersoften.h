// SPDX-License-Identifier: MIT
#pragma once

namespace numtext {

// The largest k for which 10^k, built by multiplying 1 by ten k times, stays
// inside the extended range.
inline constexpr int kLargestPowerOfTen = 4932;

// 10^k for 0 <= k <= kLargestPowerOfTen, built by multiplying 1 by ten k
// times with every product rounded to extended precision: exact up to k = 27,
// and from there on carrying the rounding of every step, as the number reader
// and writer require.
long double PowerOfTen(int k);

}  // namespace numtext
