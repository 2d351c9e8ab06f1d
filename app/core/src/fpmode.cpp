// SPDX-License-Identifier: MIT
#include "appcore/fpmode.h"

#include <cfenv>

namespace appcore {

#if APPCORE_HAS_X87

void SetFloatingPointMode() noexcept
{
    // fninit empties the register stack and clears the status word before the
    // control word is loaded; the SSE word is loaded with no flag raised. So
    // every exception flag is clear without the C library's fenv calls, whose
    // code nothing else touches at start-up.
    const std::uint16_t controlWord = LoadedControlWord;
    const std::uint32_t mxcsr = LoadedMxcsr;
    static_assert((LoadedMxcsr & 0x3F) == 0, "the SSE word is loaded with its flags clear");
    asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord) : "memory");
    asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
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
