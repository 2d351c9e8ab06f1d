// SPDX-License-Identifier: MIT
// The floating-point mode the whole program computes in.
//
// The program's arithmetic is extended precision with a 64-bit significand
// and rounding to nearest (appcore/extended.h), on the x87 unit or in the
// portable type. Invalid operation, division by zero and overflow are errors;
// underflow, denormal operands and inexact results are silent.
//
// The hardware traps stay masked: Qt and the system libraries compute with
// the same unit and must never fault inside their own code. The program's own
// operations go through the checked layer (checkedmath.h), which tests the
// exception flags right after each operation and throws the error there.
#pragma once

#include <cstdint>

namespace appcore {

// Resets the floating-point unit to the program's mode: on x86 loads the
// control words below, elsewhere the default environment (round to nearest,
// traps masked, no flush to zero); clears every exception flag.
//
// The mode belongs to the calling thread only. Every thread that computes
// calls this first: a new thread starts in the system's mode, which on
// Windows rounds x87 results to 53 bits (a thread from CreateThread starts
// with the control word 0x027F), and the C library's _controlfp changes only
// the SSE unit there on x64. The program computes on its main thread alone.
void SetFloatingPointMode() noexcept;

#if defined(__x86_64__) || defined(__i386__)
#define APPCORE_HAS_X87 1

// The control word of the program's floating-point mode: extended precision,
// round to nearest, infinity control set, and the invalid-operation,
// zero-divide and overflow exceptions marked as errors.
inline constexpr std::uint16_t Default8087CW = 0x1332;

// What is loaded into the x87 unit: Default8087CW with the three error
// exceptions masked as well, since the checked layer reports them.
inline constexpr std::uint16_t LoadedControlWord = Default8087CW | 0x000D;

// SSE control: everything masked, round to nearest, no flush-to-zero and no
// denormals-are-zero.
inline constexpr std::uint32_t LoadedMxcsr = 0x1F80;

// The x87 control word as it stands now.
std::uint16_t CurrentControlWord() noexcept;

#else
#define APPCORE_HAS_X87 0
#endif

}  // namespace appcore
