// SPDX-License-Identifier: MIT
#include "powersoften.h"

#include <array>
#include <cassert>

namespace numtext {
namespace {

using PowerTable = std::array<Extended, kLargestPowerOfTen + 1>;

// Built once, step by step, so that a reader never repeats thousands of
// multiplications per text. Built on the first reading rather than by the
// compiler: as a constant the table's 80 KB would sit in the program's file
// beside data read at start-up, and be paged in with it by every start.
const PowerTable& powers()
{
    static PowerTable table;
    static const bool built = [] {
        const Extended ten(10);
        table[0] = Extended(1);
        for (std::size_t k = 1; k < table.size(); ++k)
            table[k] = table[k - 1] * ten;  // each product rounded on its own
        return true;
    }();
    (void)built;
    return table;
}

}  // namespace

Extended PowerOfTen(int k)
{
    assert(k >= 0 && k <= kLargestPowerOfTen);
    return powers()[static_cast<std::size_t>(k)];
}

}  // namespace numtext
