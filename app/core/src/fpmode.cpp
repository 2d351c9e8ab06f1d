// SPDX-License-Identifier: MIT
#include "appcore/fpmode.h"

#include <cfenv>

namespace appcore {

#if APPCORE_HAS_X87

void SetFloatingPointMode() noexcept
{
    // fninit empties the register stack and clears the status word before the
    // control word is loaded.
    const std::uint16_t controlWord = LoadedControlWord;
    const std::uint32_t mxcsr = LoadedMxcsr;
    asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord) : "memory");
    asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
    std::feclearexcept(FE_ALL_EXCEPT);
}

std::uint16_t CurrentControlWord() noexcept
{
    std::uint16_t controlWord = 0;
    asm volatile("fnstcw %0" : "=m"(controlWord) : : "memory");
    return controlWord;
}

#else

void SetFloatingPointMode() noexcept
{
    std::fesetenv(FE_DFL_ENV);
    std::feclearexcept(FE_ALL_EXCEPT);
}

#endif

}  // namespace appcore
