// SPDX-License-Identifier: MIT
// Handing memory back to the system after a large text is gone: glibc keeps
// freed memory for later allocations, so a megabyte paste would otherwise
// leave the process as large as it ever was.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace appcore {

// Texts from this length on (in characters) leave enough freed memory behind
// to be worth handing back.
constexpr long long kLargeTextLength = 64LL * 1024;

inline void ReturnFreedMemory() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace appcore
