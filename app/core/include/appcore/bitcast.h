// SPDX-License-Identifier: MIT
// A value's bytes read as another type of the same size: std::bit_cast where
// the C++ library has it, the compiler's builtin where it does not (the C++
// library of the WebAssembly build lacks it).
#pragma once

#include <bit>
#include <type_traits>

namespace appcore {

template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) noexcept
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace appcore
