// SPDX-License-Identifier: MIT
// The program's extended-precision number: the x87 80-bit format with a sign,
// a 15-bit exponent (bias 16383, denormals below 2^-16382) and a 64-bit
// significand with an explicit integer bit. Every operation rounds once to
// nearest, ties to even.
//
// On x86 and x86_64 Extended is the compiler's long double, computed by the
// x87 unit. Everywhere else, or when PYTAGORAS_PORTABLE_EXTENDED is defined,
// it is PortableExtended: the same format and the same results, bit for bit,
// computed in 64- and 128-bit integers.
//
// Code written against Extended compiles on both paths: construct with
// Extended(n) or Extended(double), never from a long double literal, and take
// constants from FromBits.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(PYTAGORAS_PORTABLE_EXTENDED)
#define APPCORE_X87_EXTENDED 1
#else
#define APPCORE_X87_EXTENDED 0
#endif

namespace appcore {

// The x87 encoding of a value.
struct ExtendedBits {
    std::uint16_t signAndExponent;
    std::uint64_t significand;
    friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// The exception flags an operation raises, at the bit positions of the x87
// status word. Underflow and inexact results are never reported.
enum FaultFlag : unsigned {
    kFaultInvalid = 0x01,
    kFaultDivByZero = 0x04,
    kFaultOverflow = 0x08,
};

// The x87 format in integers. Only canonical encodings are expected: a normal
// value has its integer bit set, a denormal one (exponent field 0) clear.
class PortableExtended {
public:
    constexpr PortableExtended() = default;

    template <std::integral T>
    constexpr explicit PortableExtended(T value)
    {
        if (value == 0)
            return;
        std::uint64_t magnitude = static_cast<std::uint64_t>(value);
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) {
                magnitude = 0 - magnitude;  // also right for the most negative value
                m_signAndExponent = 0x8000;
            }
        }
        const int shift = std::countl_zero(magnitude);
        m_significand = magnitude << shift;
        m_signAndExponent = static_cast<std::uint16_t>(m_signAndExponent | (kBias + 63 - shift));
    }

    // Exact: every double is an extended value.
    explicit PortableExtended(double value);

    static constexpr PortableExtended FromBits(std::uint16_t signAndExponent, std::uint64_t significand)
    {
        PortableExtended value;
        value.m_signAndExponent = signAndExponent;
        value.m_significand = significand;
        return value;
    }

    constexpr ExtendedBits Bits() const { return {m_signAndExponent, m_significand}; }

    friend PortableExtended operator+(PortableExtended a, PortableExtended b);
    friend PortableExtended operator-(PortableExtended a, PortableExtended b);
    friend PortableExtended operator*(PortableExtended a, PortableExtended b);
    friend PortableExtended operator/(PortableExtended a, PortableExtended b);
    friend constexpr PortableExtended operator-(PortableExtended a)
    {
        return FromBits(static_cast<std::uint16_t>(a.m_signAndExponent ^ 0x8000), a.m_significand);
    }

    PortableExtended& operator+=(PortableExtended b) { return *this = *this + b; }
    PortableExtended& operator-=(PortableExtended b) { return *this = *this - b; }
    PortableExtended& operator*=(PortableExtended b) { return *this = *this * b; }
    PortableExtended& operator/=(PortableExtended b) { return *this = *this / b; }

    // IEEE comparisons: -0 equals +0, a NaN is unordered with everything.
    friend bool operator==(PortableExtended a, PortableExtended b);
    friend std::partial_ordering operator<=>(PortableExtended a, PortableExtended b);

    static constexpr int kBias = 16383;

private:
    std::uint16_t m_signAndExponent = 0;
    std::uint64_t m_significand = 0;
};

// Each operation with the flags it raises ORed into faults.
namespace portable {
PortableExtended Add(PortableExtended a, PortableExtended b, unsigned& faults);
PortableExtended Sub(PortableExtended a, PortableExtended b, unsigned& faults);
PortableExtended Mul(PortableExtended a, PortableExtended b, unsigned& faults);
PortableExtended Div(PortableExtended a, PortableExtended b, unsigned& faults);
PortableExtended Sqrt(PortableExtended a, unsigned& faults);
// Rounds to double as a store into a double variable does; out of the double
// range it gives infinity and raises overflow.
double ToDouble(PortableExtended a, unsigned& faults);
// The value with its fraction dropped, toward zero; the sign of a zero stays.
PortableExtended Trunc(PortableExtended a);
}  // namespace portable

#if APPCORE_X87_EXTENDED

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "long double on x86 must be the x87 extended type");
using Extended = long double;

namespace detail {
// The memory image of an x87 value: the significand, then sign and exponent,
// then padding up to sizeof(long double).
struct X87Image {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::uint16_t padding[(sizeof(long double) - 10) / 2];
};
static_assert(sizeof(X87Image) == sizeof(long double));
}  // namespace detail

constexpr Extended FromBits(std::uint16_t signAndExponent, std::uint64_t significand)
{
    return std::bit_cast<long double>(detail::X87Image{significand, signAndExponent, {}});
}

inline ExtendedBits Bits(Extended value)
{
    const auto image = std::bit_cast<detail::X87Image>(value);
    return {image.signAndExponent, image.significand};
}

inline bool SignBit(Extended value)
{
    return Bits(value).signAndExponent & 0x8000;
}

inline Extended Abs(Extended value)
{
    return SignBit(value) ? -value : value;
}

// Below 2^63, adding 2^63 rounds the magnitude to an integer in a 64-bit
// significand; a result rounded up is taken one down. From 2^63 on every value
// is an integer. A few additions, where a change of the rounding mode costs
// far more.
inline Extended Trunc(Extended value)
{
    const Extended twoTo63 = FromBits(0x403E, 0x8000000000000000);
    const Extended magnitude = Abs(value);
    if (!(magnitude < twoTo63))
        return value;
    Extended whole = magnitude + twoTo63;
    whole = whole - twoTo63;
    if (whole > magnitude)
        whole = whole - 1;
    return SignBit(value) ? -whole : whole;
}

#else

#ifndef __SIZEOF_INT128__
#error "the portable extended type computes in unsigned __int128, which this compiler lacks for this target"
#endif
using Extended = PortableExtended;

constexpr Extended FromBits(std::uint16_t signAndExponent, std::uint64_t significand)
{
    return PortableExtended::FromBits(signAndExponent, significand);
}

inline ExtendedBits Bits(Extended value)
{
    return value.Bits();
}

inline bool SignBit(Extended value)
{
    return Bits(value).signAndExponent & 0x8000;
}

inline Extended Abs(Extended value)
{
    return SignBit(value) ? -value : value;
}

inline Extended Trunc(Extended value)
{
    return portable::Trunc(value);
}

#endif

// The integer part of a value of magnitude below 2^63.
inline std::int64_t TruncToInt64(Extended value)
{
    const ExtendedBits bits = Bits(Trunc(value));
    const int exponent = (bits.signAndExponent & 0x7FFF) - PortableExtended::kBias;
    if (exponent < 0)
        return 0;
    const auto magnitude = static_cast<std::int64_t>(bits.significand >> (63 - exponent));
    return bits.signAndExponent & 0x8000 ? -magnitude : magnitude;
}

}  // namespace appcore
