// SPDX-License-Identifier: MIT
// The x87 extended format in integers. Every operation forms its exact result,
// or the leading bits of it and a sticky bit for the rest, in 128 bits and
// rounds it once: to nearest, ties to even, into a 64-bit significand, or
// into a denormal when the result is below 2^-16382, as the x87 does with
// its underflow masked.
#include "appcore/extended.h"

#include "appcore/bitcast.h"

#include <bit>
#include <utility>

// Where there is no 128-bit integer (32-bit x86), the x87 is the extended type
// and the portable one is left out.
#ifdef __SIZEOF_INT128__

namespace appcore {
namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr int kBias = PortableExtended::kBias;
constexpr std::uint16_t kMaxField = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 0x8000000000000000;
constexpr std::uint64_t kQuietBit = 0x4000000000000000;

enum class Kind { Zero, Finite, Infinity, NaN };

// A value taken apart. For a finite one the significand is normalized (its top
// bit set) and the value is significand * 2^(exponent - 63), denormals too.
struct Unpacked {
    Kind kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked unpack(PortableExtended value)
{
    const ExtendedBits bits = value.Bits();
    const bool negative = bits.signAndExponent & 0x8000;
    const int field = bits.signAndExponent & kMaxField;
    if (field == kMaxField)
        return {(bits.significand << 1) == 0 ? Kind::Infinity : Kind::NaN, negative, 0, bits.significand};
    if (bits.significand == 0)
        return {Kind::Zero, negative, 0, 0};
    if (field == 0) {
        const int shift = std::countl_zero(bits.significand);
        return {Kind::Finite, negative, 1 - kBias - shift, bits.significand << shift};
    }
    return {Kind::Finite, negative, field - kBias, bits.significand};
}

PortableExtended make(bool negative, int field, std::uint64_t significand)
{
    return PortableExtended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), significand);
}

PortableExtended zero(bool negative)
{
    return make(negative, 0, 0);
}
PortableExtended infinity(bool negative)
{
    return make(negative, kMaxField, kIntegerBit);
}

// The QNaN an invalid operation delivers: the "real indefinite".
PortableExtended invalid(unsigned& faults)
{
    faults |= kFaultInvalid;
    return make(true, kMaxField, kIntegerBit | kQuietBit);
}

bool isSignaling(const Unpacked& nan)
{
    return (nan.significand & kQuietBit) == 0;
}

// A NaN operand makes the result: a signaling one raises invalid, and the
// result is quiet. Of two NaNs the quiet one wins over a signaling one, and
// between two of the same kind the larger significand.
PortableExtended propagateNaN(PortableExtended a, const Unpacked& ua, PortableExtended b, const Unpacked& ub,
                              unsigned& faults)
{
    const bool aNaN = ua.kind == Kind::NaN;
    const bool bNaN = ub.kind == Kind::NaN;
    if ((aNaN && isSignaling(ua)) || (bNaN && isSignaling(ub)))
        faults |= kFaultInvalid;
    PortableExtended chosen = aNaN ? a : b;
    if (aNaN && bNaN) {
        if (isSignaling(ua) != isSignaling(ub))
            chosen = isSignaling(ua) ? b : a;
        else if (ua.significand != ub.significand)
            chosen = ua.significand > ub.significand ? a : b;
        else
            chosen = ua.negative ? b : a;
    }
    const ExtendedBits bits = chosen.Bits();
    return PortableExtended::FromBits(bits.signAndExponent, bits.significand | kQuietBit);
}

// value >> shift rounded to nearest, ties to even; sticky stands for nonzero
// bits below value. shift may reach or pass the width.
uint128 shiftRightRounded(uint128 value, int shift, bool sticky)
{
    if (shift <= 0)
        return value;
    if (shift > 128)
        return 0;  // below half the last place
    const uint128 kept = shift == 128 ? 0 : value >> shift;
    const bool half = (value >> (shift - 1)) & 1;
    const uint128 belowHalf = shift == 1 ? 0 : value & ((uint128{1} << (shift - 1)) - 1);
    const bool rest = belowHalf != 0 || sticky;
    return kept + ((half && (rest || (kept & 1))) ? 1 : 0);
}

// Rounds significand * 2^(exponent - 127), significand with its top bit set
// and sticky for further nonzero bits, into the format.
PortableExtended roundAndPack(bool negative, int exponent, uint128 significand, bool sticky, unsigned& faults)
{
    int field = exponent + kBias;
    // Below the normal range the significand loses its lower bits first.
    const int shift = 64 + (field < 1 ? 1 - field : 0);
    const uint128 rounded = shiftRightRounded(significand, shift, sticky);
    if (field < 1) {
        // A denormal that rounds up to 2^63 is the smallest normal value.
        const auto bits = static_cast<std::uint64_t>(rounded);
        return make(negative, (bits & kIntegerBit) ? 1 : 0, bits);
    }
    std::uint64_t bits = static_cast<std::uint64_t>(rounded);
    if (rounded >> 64) {
        bits = kIntegerBit;
        ++field;
    }
    if (field >= kMaxField) {
        faults |= kFaultOverflow;
        return infinity(negative);
    }
    return make(negative, field, bits);
}

// Normalizes a nonzero value * 2^(exponent - 127) and rounds it.
PortableExtended normalizeAndPack(bool negative, int exponent, uint128 value, bool sticky, unsigned& faults)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    const int leading = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
    return roundAndPack(negative, exponent - leading, value << leading, sticky, faults);
}

PortableExtended addSigned(PortableExtended a, PortableExtended b, bool subtract, unsigned& faults)
{
    Unpacked ua = unpack(a);
    Unpacked ub = unpack(b);
    if (ua.kind == Kind::NaN || ub.kind == Kind::NaN)
        return propagateNaN(a, ua, b, ub, faults);
    if (subtract) {
        ub.negative = !ub.negative;
        b = -b;
    }
    if (ua.kind == Kind::Infinity || ub.kind == Kind::Infinity) {
        if (ua.kind == Kind::Infinity && ub.kind == Kind::Infinity && ua.negative != ub.negative)
            return invalid(faults);
        return ua.kind == Kind::Infinity ? a : b;
    }
    if (ua.kind == Kind::Zero && ub.kind == Kind::Zero)
        return zero(ua.negative && ub.negative);
    if (ub.kind == Kind::Zero)
        return a;
    if (ua.kind == Kind::Zero)
        return b;

    if (ua.exponent < ub.exponent || (ua.exponent == ub.exponent && ua.significand < ub.significand))
        std::swap(ua, ub);
    // Both at bits 126..63, leaving a bit for the carry and 63 below.
    const uint128 large = uint128{ua.significand} << 63;
    uint128 small = uint128{ub.significand} << 63;
    const int distance = ua.exponent - ub.exponent;
    if (distance >= 127) {
        small = 1;  // only its stickiness matters
    } else if (distance > 0) {
        const bool lost = (small & ((uint128{1} << distance) - 1)) != 0;
        small = (small >> distance) | (lost ? 1 : 0);
    }
    if (ua.negative == ub.negative)
        return normalizeAndPack(ua.negative, ua.exponent + 1, large + small, false, faults);
    if (large == small)
        return zero(false);
    return normalizeAndPack(ua.negative, ua.exponent + 1, large - small, false, faults);
}

// The integer square root of n and the remainder n - root^2, two bits of n at
// a time.
std::uint64_t integerSquareRoot(uint128 n, uint128& remainder)
{
    uint128 rest = 0;
    std::uint64_t root = 0;
    for (int i = 0; i < 64; ++i) {
        rest = (rest << 2) | (n >> 126);
        n <<= 2;
        const uint128 trial = (uint128{root} << 2) | 1;
        root <<= 1;
        if (rest >= trial) {
            rest -= trial;
            root |= 1;
        }
    }
    remainder = rest;
    return root;
}

}  // namespace

PortableExtended::PortableExtended(double value)
{
    const auto bits = BitCast<std::uint64_t>(value);
    const bool negative = bits >> 63;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
    const std::uint16_t sign = negative ? 0x8000 : 0;
    if (field == 0x7FF) {
        // A NaN arrives quiet with its payload, as the x87 loads it.
        m_signAndExponent = static_cast<std::uint16_t>(sign | kMaxField);
        m_significand = kIntegerBit | (fraction << 11) | (fraction != 0 ? kQuietBit : 0);
        return;
    }
    m_signAndExponent = sign;
    if (field == 0) {
        if (fraction == 0)
            return;
        const int shift = std::countl_zero(fraction);
        m_significand = fraction << shift;
        // fraction * 2^-1074 = (fraction << shift) * 2^(-1074 - shift), whose
        // exponent for a significand read as 1.xxx is 63 - 1074 - shift.
        m_signAndExponent = static_cast<std::uint16_t>(sign | (kBias + 63 - 1074 - shift));
        return;
    }
    m_significand = kIntegerBit | (fraction << 11);
    m_signAndExponent = static_cast<std::uint16_t>(sign | (field - 1023 + kBias));
}

PortableExtended operator+(PortableExtended a, PortableExtended b)
{
    unsigned faults = 0;
    return portable::Add(a, b, faults);
}

PortableExtended operator-(PortableExtended a, PortableExtended b)
{
    unsigned faults = 0;
    return portable::Sub(a, b, faults);
}

PortableExtended operator*(PortableExtended a, PortableExtended b)
{
    unsigned faults = 0;
    return portable::Mul(a, b, faults);
}

PortableExtended operator/(PortableExtended a, PortableExtended b)
{
    unsigned faults = 0;
    return portable::Div(a, b, faults);
}

// The literal 0 is the comparison category's own operand, no null pointer
// (std::is_eq is missing from the web build's C++ library).
bool operator==(PortableExtended a, PortableExtended b)
{
    return (a <=> b) == 0;  // NOLINT(modernize-use-nullptr)
}

std::partial_ordering operator<=>(PortableExtended a, PortableExtended b)
{
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    if (ua.kind == Kind::NaN || ub.kind == Kind::NaN)
        return std::partial_ordering::unordered;
    if (ua.kind == Kind::Zero && ub.kind == Kind::Zero)
        return std::partial_ordering::equivalent;
    // Canonical encodings order by magnitude as (exponent field, significand).
    const ExtendedBits x = a.Bits();
    const ExtendedBits y = b.Bits();
    const auto key = [](const ExtendedBits& bits, const Unpacked& u) {
        return u.kind == Kind::Zero
                   ? uint128{0}
                   : (uint128{static_cast<std::uint16_t>(bits.signAndExponent & kMaxField)} << 64) | bits.significand;
    };
    const uint128 kx = key(x, ua);
    const uint128 ky = key(y, ub);
    const bool xNegative = ua.negative && ua.kind != Kind::Zero;
    const bool yNegative = ub.negative && ub.kind != Kind::Zero;
    if (xNegative != yNegative)
        return xNegative ? std::partial_ordering::less : std::partial_ordering::greater;
    if (kx == ky)
        return std::partial_ordering::equivalent;
    return (kx < ky) != xNegative ? std::partial_ordering::less : std::partial_ordering::greater;
}

namespace portable {

PortableExtended Add(PortableExtended a, PortableExtended b, unsigned& faults)
{
    return addSigned(a, b, false, faults);
}

PortableExtended Sub(PortableExtended a, PortableExtended b, unsigned& faults)
{
    return addSigned(a, b, true, faults);
}

PortableExtended Mul(PortableExtended a, PortableExtended b, unsigned& faults)
{
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    if (ua.kind == Kind::NaN || ub.kind == Kind::NaN)
        return propagateNaN(a, ua, b, ub, faults);
    const bool negative = ua.negative != ub.negative;
    if (ua.kind == Kind::Infinity || ub.kind == Kind::Infinity) {
        if (ua.kind == Kind::Zero || ub.kind == Kind::Zero)
            return invalid(faults);
        return infinity(negative);
    }
    if (ua.kind == Kind::Zero || ub.kind == Kind::Zero)
        return zero(negative);
    const uint128 product = uint128{ua.significand} * ub.significand;
    return normalizeAndPack(negative, ua.exponent + ub.exponent + 1, product, false, faults);
}

PortableExtended Div(PortableExtended a, PortableExtended b, unsigned& faults)
{
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    if (ua.kind == Kind::NaN || ub.kind == Kind::NaN)
        return propagateNaN(a, ua, b, ub, faults);
    const bool negative = ua.negative != ub.negative;
    if (ua.kind == Kind::Infinity)
        return ub.kind == Kind::Infinity ? invalid(faults) : infinity(negative);
    if (ub.kind == Kind::Infinity)
        return zero(negative);
    if (ub.kind == Kind::Zero) {
        if (ua.kind == Kind::Zero)
            return invalid(faults);
        faults |= kFaultDivByZero;
        return infinity(negative);
    }
    if (ua.kind == Kind::Zero)
        return zero(negative);

    // The quotient of the significands, (a << 64) / b, lies between 2^63 and
    // 2^65: one division, whose remainder gives the rest. With 65 bits the
    // remainder only needs to be nonzero; with 64 it also tells whether the
    // next bit is set, that is whether twice the remainder reaches b.
    const uint128 dividend = uint128{ua.significand} << 64;
    const uint128 quotient = dividend / ub.significand;
    const auto remainder = static_cast<std::uint64_t>(dividend - quotient * ub.significand);
    const int exponent = ua.exponent - ub.exponent;
    if (quotient >> 64)
        return roundAndPack(negative, exponent, quotient << 63, remainder != 0, faults);
    const bool nextBit = remainder >= ub.significand - remainder;
    const bool sticky = remainder != (nextBit ? ub.significand - remainder : 0);
    const uint128 leading = (quotient << 64) | (nextBit ? uint128{1} << 63 : 0);
    return roundAndPack(negative, exponent - 1, leading, sticky, faults);
}

PortableExtended Sqrt(PortableExtended a, unsigned& faults)
{
    const Unpacked ua = unpack(a);
    if (ua.kind == Kind::NaN)
        return propagateNaN(a, ua, a, ua, faults);
    if (ua.kind == Kind::Zero)
        return a;
    if (ua.negative)
        return invalid(faults);
    if (ua.kind == Kind::Infinity)
        return a;

    // a = n * 2^(2h) with n of 127 or 128 bits, so that the root has 64.
    const bool odd = (ua.exponent & 1) != 0;
    const uint128 n = uint128{ua.significand} << (odd ? 64 : 63);
    const int half = (ua.exponent - (odd ? 127 : 126)) / 2;
    uint128 remainder = 0;
    std::uint64_t root = integerSquareRoot(n, remainder);
    int exponent = half + 63;
    // The root is never halfway between two integers; it lies above
    // root + 1/2 exactly when n - root^2 > root.
    if (remainder > root) {
        ++root;
        if (root == 0) {
            root = kIntegerBit;
            ++exponent;
        }
    }
    return make(false, exponent + kBias, root);
}

double ToDouble(PortableExtended a, unsigned& faults)
{
    const Unpacked ua = unpack(a);
    const std::uint64_t sign = ua.negative ? std::uint64_t{1} << 63 : 0;
    std::uint64_t bits = 0;
    switch (ua.kind) {
    case Kind::Zero:
        bits = sign;
        break;
    case Kind::Infinity:
        bits = sign | 0x7FF0000000000000;
        break;
    case Kind::NaN:
        if (isSignaling(ua))
            faults |= kFaultInvalid;
        bits = sign | 0x7FF8000000000000 | ((ua.significand >> 11) & 0xFFFFFFFFFFFFF);
        break;
    case Kind::Finite: {
        // Adding the rounded significand, integer bit included, to the field
        // less one lets a carry reach the next binade, the smallest normal
        // value or infinity by itself.
        const int field = ua.exponent + 1023;
        const int shift = 11 + (field < 1 ? 1 - field : 0);
        const auto rounded = static_cast<std::uint64_t>(shiftRightRounded(ua.significand, shift, false));
        if (field < 1) {
            bits = sign | rounded;
            break;
        }
        if (field >= 0x7FF) {
            faults |= kFaultOverflow;
            bits = sign | 0x7FF0000000000000;
            break;
        }
        bits = (static_cast<std::uint64_t>(field - 1) << 52) + rounded;
        if ((bits >> 52) >= 0x7FF) {
            faults |= kFaultOverflow;
            bits = 0x7FF0000000000000;
        }
        bits |= sign;
        break;
    }
    }
    return BitCast<double>(bits);
}

PortableExtended Trunc(PortableExtended a)
{
    const ExtendedBits bits = a.Bits();
    const int exponent = (bits.signAndExponent & kMaxField) - kBias;
    if ((bits.signAndExponent & kMaxField) == kMaxField && (bits.significand << 1) != 0)
        return PortableExtended::FromBits(bits.signAndExponent, bits.significand | kQuietBit);  // as frndint
    if (exponent >= 63)
        return a;  // an integer already or an infinity
    if (exponent < 0)
        return zero(bits.signAndExponent & 0x8000);
    const std::uint64_t fraction = (std::uint64_t{1} << (63 - exponent)) - 1;
    return PortableExtended::FromBits(bits.signAndExponent, bits.significand & ~fraction);
}

}  // namespace portable
}  // namespace appcore

#endif
