// SPDX-License-Identifier: MIT
#include "powersoften.h"

#include <array>
#include <cassert>

namespace numtext {
namespace {

using PowerTable = std::array<Extended, kLargestPowerOfTen + 1>;

// Built once, step by step, so that a reader never repeats thousands of
// multiplications per text.
const PowerTable& powers()
{
    static const PowerTable table = [] {
        PowerTable built{};
        const Extended ten(10);
        built[0] = Extended(1);
        for (std::size_t k = 1; k < built.size(); ++k)
            built[k] = built[k - 1] * ten;  // each product rounded on its own
        return built;
    }();
    return table;
}

}  // namespace

Extended PowerOfTen(int k)
{
    assert(k >= 0 && k <= kLargestPowerOfTen);
    return powers()[static_cast<std::size_t>(k)];
}

}  // namespace numtext
