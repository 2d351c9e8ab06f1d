// SPDX-License-Identifier: MIT
// The portable extended type against the x87 unit, operation by operation:
// the result's encoding and the invalid, zero-divide and overflow flags must
// agree for every operand. Runs a fixed list of edge values against each other,
// then generated operands from fixed seeds.
//
//   extended_differential [operands per operation] [seed]
//
// Prints the cases compared and the mismatches; exits 1 on any mismatch.
#include "appcore/extended.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

using appcore::ExtendedBits;
using appcore::PortableExtended;

namespace {

// Checks a software implementation of the 80-bit format against real hardware. An operand travels
// as ExtendedBits: one path reinterprets it as long double and runs the x87 instruction between a
// clearing and a reading of the status word, the other goes through PortableExtended and the
// appcore::portable functions. The compare functions run both paths and hand the verdict to a
// Tally, which counts it and prints the first few failures. Operands come from the edge table,
// then from one Generator whose choices lean towards ties, cancellation and the ends of the range.
// Main sums the tallies into the exit status.
constexpr unsigned kWatched = appcore::kFaultInvalid | appcore::kFaultDivByZero | appcore::kFaultOverflow;
constexpr int kBias = PortableExtended::kBias;
constexpr std::uint64_t kIntegerBit = 0x8000000000000000;

// ---- the x87 side ----------------------------------------------------------

struct X87Image {
    // The significand comes first because x87 memory order is little-endian, with sign and
    // exponent in the two bytes above it. The padding fills whatever the ABI adds to the ten
    // bytes: three 16-bit words where long double takes 16 bytes, one where it takes 12.
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::uint16_t padding[(sizeof(long double) - 10) / 2];
};

long double toX87(ExtendedBits bits)
{
    return std::bit_cast<long double>(X87Image{bits.significand, bits.signAndExponent, {}});
}

ExtendedBits fromX87(long double value)
{
    // Drops the padding bytes, which carry no value and must not take part in a comparison.
    const auto image = std::bit_cast<X87Image>(value);
    return {image.signAndExponent, image.significand};
}

// An empty asm that claims to read and rewrite the value in memory. The compiler must therefore
// have the value ready at this point and can assume nothing about it afterwards, which rules out
// folding the operation at compile time.
template <typename T>
inline void pin(T& value) noexcept
{
    asm volatile("" : "+m"(value) : : "memory");
}

inline void clearFlags() noexcept
{
    // The x87 exception flags are sticky: they stay set until cleared, so without this a case
    // would inherit the flags of the one before it.
    asm volatile("fnclex" : : : "memory");
}

inline unsigned flags() noexcept
{
    unsigned short status;
    asm volatile("fnstsw %0" : "=am"(status) : : "memory");
    // Tests compare this directly with the flags of the portable functions, so the kFault
    // constants have to sit at the bit positions of the status word. Underflow, precision and
    // denormal-operand flags are masked away and never compared.
    return status & kWatched;
}

enum class Op { Add, Sub, Mul, Div };

ExtendedBits x87Binary(Op op, ExtendedBits x, ExtendedBits y, unsigned& raised)
{
    long double a = toX87(x);
    long double b = toX87(y);
    // The order matters. Clearing before the operands are pinned keeps the operation, which
    // depends on the pinned values, from moving ahead of the clear; pinning the result forces it
    // to be computed before the status word is read.
    clearFlags();
    pin(a);
    pin(b);
    long double r = 0;
    switch (op) {
    case Op::Add:
        r = a + b;
        break;
    case Op::Sub:
        r = a - b;
        break;
    case Op::Mul:
        r = a * b;
        break;
    case Op::Div:
        r = a / b;
        break;
    }
    pin(r);
    raised = flags();
    return fromX87(r);
}

ExtendedBits x87Sqrt(ExtendedBits x, unsigned& raised)
{
    long double r = toX87(x);
    clearFlags();
    pin(r);
    // The "+t" constraint ties r to the top of the x87 stack, which fsqrt replaces with its root.
    asm volatile("fsqrt" : "+t"(r));
    pin(r);
    raised = flags();
    return fromX87(r);
}

std::uint64_t x87ToDouble(ExtendedBits x, unsigned& raised)
{
    long double a = toX87(x);
    clearFlags();
    pin(a);
    // The volatile store makes the narrowing to 64 bits really happen here, since rounding to a
    // double, overflow and the quieting of a signaling NaN take place in that store. The flags are
    // read after it for the same reason.
    volatile double stored = static_cast<double>(a);
    const double result = stored;
    raised = flags();
    return std::bit_cast<std::uint64_t>(result);
}

// frndint with the rounding control set to chop.
ExtendedBits x87Trunc(ExtendedBits x)
{
    long double r = toX87(x);
    std::uint16_t saved = 0;
    asm volatile("fnstcw %0" : "=m"(saved));
    // Bits 10 and 11 of the control word select the rounding mode, and both set means toward zero.
    // The saved word goes back right after frndint, or the later x87 operations would chop too and
    // disagree with the portable results.
    const std::uint16_t chop = saved | 0x0C00;
    asm volatile("fldcw %0" : : "m"(chop));
    asm volatile("frndint" : "+t"(r));
    asm volatile("fldcw %0" : : "m"(saved));
    return fromX87(r);
}

// ---- the operands ------------------------------------------------------------

ExtendedBits make(bool negative, int field, std::uint64_t significand)
{
    // The field must lie in 0 to 0x7FFF; a larger one would run into the sign bit.
    return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), significand};
}

// Values where rounding, the range or the special cases change behaviour.
std::vector<ExtendedBits> edgeValues()
{
    std::vector<ExtendedBits> values;
    // Several entries are neighbours around a rounding boundary. A double drops the low 11 of the
    // 64 significand bits, so at exponent 1023 the tail FC00 lies 0x400, half a unit, above F800:
    // the tie rounds up and overflows, while FBFF just below it rounds back to the largest double.
    const ExtendedBits magnitudes[] = {
        {0, 0},  // zero
        {0, 1},  // the smallest denormal
        {0, 2},
        {0, 0x7FFFFFFFFFFFFFFF},  // the largest denormal
        {0, 0x4000000000000000},
        {1, kIntegerBit},  // the smallest normal
        {1, 0xFFFFFFFFFFFFFFFF},
        {2, kIntegerBit},
        {kBias - 1, kIntegerBit},            // 0.5
        {kBias, kIntegerBit},                // 1
        {kBias, kIntegerBit | 1},            // 1 + 2^-63
        {kBias - 1, 0xFFFFFFFFFFFFFFFF},     // 1 - 2^-64
        {kBias + 1, 0xC000000000000000},     // 3
        {kBias + 3, 0xA000000000000000},     // 10
        {kBias - 4, 0xCCCCCCCCCCCCCCCD},     // 0.1
        {kBias + 62, 0xFFFFFFFFFFFFFFFF},    // 2^63 - 1
        {kBias + 63, kIntegerBit},           // 2^63
        {kBias + 63, 0xFFFFFFFFFFFFFFFF},    // 2^64 - 1
        {kBias + 64, kIntegerBit},           // 2^64
        {kBias + 1023, 0xFFFFFFFFFFFFF800},  // the largest double
        {kBias + 1023, 0xFFFFFFFFFFFFFC00},  // halfway from it to 2^1024
        {kBias + 1023, 0xFFFFFFFFFFFFFBFF},
        {kBias + 1024, kIntegerBit},  // 2^1024
        {kBias - 1022, kIntegerBit},  // the smallest normal double
        {kBias - 1074, kIntegerBit},  // the smallest denormal double
        {kBias - 1075, kIntegerBit},  // half of it
        {kBias - 1075, kIntegerBit | 1},
        {0x7FFE, 0xFFFFFFFFFFFFFFFF},  // the largest finite value
        {0x7FFE, kIntegerBit},
        {0x7FFF, kIntegerBit},         // infinity
        {0x7FFF, 0xC000000000000000},  // quiet NaNs
        {0x7FFF, 0xC000000000000001},
        {0x7FFF, 0xA000000000000000},  // signaling NaNs
        {0x7FFF, 0x8000000000000001},
    };
    // Both signs of the 34 magnitudes go in, 68 values in all, so signed zeros, infinities and
    // NaNs are covered as well.
    for (const ExtendedBits& m : magnitudes) {
        values.push_back(m);
        values.push_back({static_cast<std::uint16_t>(m.signAndExponent | 0x8000), m.significand});
    }
    return values;
}

class Generator {
public:
    explicit Generator(std::uint64_t seed) : m_random(seed) {}

    std::uint64_t bits() { return m_random(); }
    // Requires n above zero. The result runs from 0 to n - 1, and between() includes both its
    // ends: between(-2, 2) is -2 plus one of 0 to 4.
    int below(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }

    // A significand with its integer bit: mostly with few significant bits, so
    // that sums, products and quotients land on ties and exact results.
    std::uint64_t significand()
    {
        switch (below(6)) {
        case 0:
        case 1: {
            // Up to 20 bits for exact sums, around 32 for products that
            // need just 65 bits.
            const int kept = below(2) ? between(1, 20) : between(28, 40);
            // Keeps the integer bit and the kept - 1 bits below it. With kept = 3 the shifted bit
            // is 0x2000000000000000, the mask becomes 0xE000000000000000, and only bits 62 and 61
            // stay random.
            return kIntegerBit | ((bits() >> 1) & ~((kIntegerBit >> (kept - 1)) - 1) & ~kIntegerBit);
        }
        case 2:
            // A leading one, a gap of zeros and a random tail, at times with the lowest bit forced
            // on, so that a tiny remainder has to decide the rounding.
            return kIntegerBit | (bits() >> between(1, 63)) | (below(2) ? 1 : 0);
        case 3:
            // With a shift of 40 the upper 40 bits are ones and the lower 24 random. Rounding such
            // a value up can carry through the whole significand into the exponent.
            return ~(bits() >> between(40, 63)) | kIntegerBit;  // long runs of ones
        default:
            return kIntegerBit | bits();
        }
    }

    int exponentField()
    {
        // Every range stays within 1 to 0x7FFE, so finite() builds a normal number from the
        // result; denormals are asked for separately in any().
        switch (below(8)) {
        case 0:
            return between(1, 80);  // just above the denormals
        case 1:
            return between(0x7FFE - 80, 0x7FFE);  // just below overflow
        case 2:
            return between(kBias - 1100, kBias - 1000);  // the double's lower end
        case 3:
            return between(kBias + 1000, kBias + 1030);  // the double's upper end
        case 4:
            return between(1, 0x7FFE);
        default:
            return between(kBias - 70, kBias + 70);
        }
    }

    // Accepts fields outside the encodable range, because partner() computes them without
    // checking. Low ones become denormals and high ones the largest finite value, so zero,
    // infinity and NaN never come from here.
    ExtendedBits finite(int field)
    {
        const bool negative = below(2);
        if (field <= 0) {
            // A denormal: the significand shifted down, integer bit clear.
            const int shift = std::min(64, 1 - field);
            const std::uint64_t sig = shift >= 64 ? 0 : significand() >> shift;
            return make(negative, 0, sig == 0 ? 1 : sig);
        }
        if (field >= 0x7FFF)
            return make(negative, 0x7FFE, 0xFFFFFFFFFFFFFFFF);
        return make(negative, field, significand());
    }

    ExtendedBits any()
    {
        // One operand in 16 is an edge value, the source of zeros, infinities and NaNs among the
        // generated operands.
        if (below(16) == 0) {
            const auto& edges = m_edges;
            return edges[static_cast<std::size_t>(below(static_cast<int>(edges.size())))];
        }
        if (below(10) == 0)
            return finite(-between(0, 70));  // denormals
        return finite(exponentField());
    }

    // A second operand near the first: cancellation, ties in a sum, products
    // and quotients on the edges of the range.
    ExtendedBits partner(const ExtendedBits& a, Op op)
    {
        const int fieldA = a.signAndExponent & 0x7FFF;
        // An infinity or NaN has no exponent to aim from. The random quarter keeps unrelated pairs
        // in the mix.
        if (fieldA == 0x7FFF || below(4) == 0)
            return any();
        int field = fieldA;
        switch (op) {
        case Op::Add:
        case Op::Sub:
            // From two binades above a to 70 below it. Beyond 64 the smaller operand lies wholly
            // under the larger one's last bit and can only influence rounding.
            field = fieldA - between(-2, 70);
            if (below(3) == 0) {
                ExtendedBits b = a;  // the same or a neighbour: cancellation
                b.signAndExponent ^= static_cast<std::uint16_t>(below(2) ? 0x8000 : 0);
                // A negative step wraps as unsigned, which subtracts. It can also cross the
                // integer bit, so that bit is then set for a normal and cleared for a denormal:
                // 0x8000000000000000 less 1 ends up as 0xFFFFFFFFFFFFFFFF.
                b.significand += static_cast<std::uint64_t>(between(-2, 2));
                if (fieldA != 0)
                    b.significand |= kIntegerBit;
                else
                    b.significand &= ~kIntegerBit;
                return b;
            }
            break;
        case Op::Mul:
            // The product's field is about fieldA + field - kBias.
            field = below(2) ? 0x7FFE + kBias - fieldA + between(-2, 2) : kBias - fieldA + between(-70, 2);
            break;
        case Op::Div:
            // The field of a / b is about fieldA - field + kBias, which lands near 0x7FFE less the
            // random step. Main swaps half the pairs, and b / a then has the step itself as its
            // field, around the start of the denormals.
            field = below(2) ? fieldA - 0x7FFE + kBias + between(-2, 2) : fieldA - kBias + between(-2, 70);
            break;
        }
        return finite(field);
    }

    ExtendedBits forSqrt()
    {
        if (below(3) == 0) {
            // A square of a short integer, or one off it: exact roots and
            // remainders just beside them.
            const std::uint64_t root = bits() >> between(32, 63) | 1;
            const std::uint64_t square = root * root + static_cast<std::uint64_t>(between(-1, 1));
            // Root 1 with the offset -1. A zero has no top bit to normalise by.
            if (square == 0)
                return make(false, 0, 0);
            // Brings the top set bit up to the integer bit: 9, binary 1001, has 60 leading zeros
            // and becomes 0x9000000000000000.
            const int shift = std::countl_zero(square);
            const int field = between(1, 0x7FFE - 64) & ~1;
            return make(false, field + 63 - shift, square << shift);
        }
        return any();
    }

private:
    std::mt19937_64 m_random;
    std::vector<ExtendedBits> m_edges = edgeValues();
};

// ---- comparing ----------------------------------------------------------------

std::string hex(const ExtendedBits& bits)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, bits.signAndExponent, bits.significand);
    return text;
}

struct Tally {
    const char* name;
    std::uint64_t cases = 0;
    std::uint64_t mismatches = 0;

    // Takes a callable rather than a string, so the text of a case is formatted only when it gets
    // printed. Mismatches past the tenth are still counted, and so still fail the run.
    void record(bool same, const std::function<std::string()>& describe)
    {
        ++cases;
        if (same)
            return;
        if (++mismatches <= 10)
            std::printf("MISMATCH %s %s\n", name, describe().c_str());
    }
};

PortableExtended portableOf(const ExtendedBits& b)
{
    return PortableExtended::FromBits(b.signAndExponent, b.significand);
}

void compareBinary(Tally& tally, Op op, const ExtendedBits& a, const ExtendedBits& b)
{
    unsigned x87Raised = 0;
    const ExtendedBits expected = x87Binary(op, a, b, x87Raised);
    unsigned raised = 0;
    const PortableExtended pa = portableOf(a);
    const PortableExtended pb = portableOf(b);
    PortableExtended result;
    switch (op) {
    case Op::Add:
        result = appcore::portable::Add(pa, pb, raised);
        break;
    case Op::Sub:
        result = appcore::portable::Sub(pa, pb, raised);
        break;
    case Op::Mul:
        result = appcore::portable::Mul(pa, pb, raised);
        break;
    case Op::Div:
        result = appcore::portable::Div(pa, pb, raised);
        break;
    }
    const ExtendedBits actual = result.Bits();
    tally.record(actual == expected && raised == x87Raised, [&] {
        return hex(a) + " " + hex(b) + " x87 " + hex(expected) + " flags " + std::to_string(x87Raised) + " portable " +
               hex(actual) + " flags " + std::to_string(raised);
    });
}

void compareUnary(Tally& sqrtTally, Tally& storeTally, Tally& truncTally, const ExtendedBits& a)
{
    unsigned x87Raised = 0;
    unsigned raised = 0;
    const ExtendedBits expected = x87Sqrt(a, x87Raised);
    const ExtendedBits actual = appcore::portable::Sqrt(portableOf(a), raised).Bits();
    sqrtTally.record(actual == expected && raised == x87Raised, [&] {
        return hex(a) + " x87 " + hex(expected) + " flags " + std::to_string(x87Raised) + " portable " + hex(actual) +
               " flags " + std::to_string(raised);
    });

    // Sqrt has left its flags in both variables; they must not count towards the store.
    x87Raised = raised = 0;
    const std::uint64_t expectedDouble = x87ToDouble(a, x87Raised);
    const auto actualDouble = std::bit_cast<std::uint64_t>(appcore::portable::ToDouble(portableOf(a), raised));
    storeTally.record(actualDouble == expectedDouble && raised == x87Raised, [&] {
        char text[80];
        std::snprintf(text, sizeof text, " x87 %016" PRIX64 " flags %u portable %016" PRIX64 " flags %u",
                      expectedDouble, x87Raised, actualDouble, raised);
        return hex(a) + text;
    });

    const ExtendedBits expectedTrunc = x87Trunc(a);
    const ExtendedBits actualTrunc = appcore::portable::Trunc(portableOf(a)).Bits();
    // Only the encoding is compared here, as neither side of the truncation hands back flags.
    truncTally.record(actualTrunc == expectedTrunc,
                      [&] { return hex(a) + " x87 " + hex(expectedTrunc) + " portable " + hex(actualTrunc); });
}

void compareOrder(Tally& tally, const ExtendedBits& a, const ExtendedBits& b)
{
    const long double x = toX87(a);
    const long double y = toX87(b);
    const PortableExtended p = portableOf(a);
    const PortableExtended q = portableOf(b);
    // Packs the six comparisons into one number: 11 for less, 38 for equal, 56 for greater and 8
    // for unordered, where only != holds.
    const unsigned expected = (x < y) | (x <= y) << 1 | (x == y) << 2 | (x != y) << 3 | (x > y) << 4 | (x >= y) << 5;
    const unsigned actual = (p < q) | (p <= q) << 1 | (p == q) << 2 | (p != q) << 3 | (p > q) << 4 | (p >= q) << 5;
    // Compared as encodings, because == would accept a zero of the wrong sign. When a mismatch
    // prints the same number for both sides, the negation of the first operand is what differed.
    const bool negationSame = fromX87(-x) == (-p).Bits();
    tally.record(actual == expected && negationSame, [&] {
        return hex(a) + " " + hex(b) + " x87 " + std::to_string(expected) + " portable " + std::to_string(actual);
    });
}

void compareConversions(Tally& tally, Generator& random)
{
    // The random shift spreads the values over all magnitudes; unshifted, nearly all would be
    // close to 2^64.
    const std::uint64_t raw = random.bits() >> random.below(64);
    // Negates in unsigned arithmetic, where wrapping is defined: 5 becomes 0xFFFFFFFFFFFFFFFB,
    // which the cast reads as -5.
    const auto asSigned = static_cast<std::int64_t>(random.below(2) ? raw : 0 - raw);
    tally.record(fromX87(static_cast<long double>(raw)) == PortableExtended(raw).Bits(),
                 [&] { return "from unsigned " + std::to_string(raw); });
    tally.record(fromX87(static_cast<long double>(asSigned)) == PortableExtended(asSigned).Bits(),
                 [&] { return "from signed " + std::to_string(asSigned); });
    // Any double but a signaling NaN, which the x87 load reports.
    std::uint64_t doubleBits = random.bits();
    if (random.below(4) == 0)
        doubleBits &= 0x800FFFFFFFFFFFFF >> random.below(2) * 52;  // denormals and small exponents
    const double value = std::bit_cast<double>(doubleBits);
    if (value != value)
        doubleBits |= 0x0008000000000000;
    const double loaded = std::bit_cast<double>(doubleBits);
    tally.record(fromX87(static_cast<long double>(loaded)) == PortableExtended(loaded).Bits(), [&] {
        char text[40];
        std::snprintf(text, sizeof text, "from double %016" PRIX64, doubleBits);
        return std::string(text);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is not a number gives 0, and then only the edge values run.
    const long long perOperation = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261216;

    Tally add{"add"}, sub{"sub"}, mul{"mul"}, div{"div"}, sqrt{"sqrt"}, store{"store-double"}, trunc{"trunc"},
        order{"compare-negate"}, convert{"convert"};

    // Every edge value against every other.
    const std::vector<ExtendedBits> edges = edgeValues();
    for (const ExtendedBits& a : edges) {
        compareUnary(sqrt, store, trunc, a);
        for (const ExtendedBits& b : edges) {
            compareBinary(add, Op::Add, a, b);
            compareBinary(sub, Op::Sub, a, b);
            compareBinary(mul, Op::Mul, a, b);
            compareBinary(div, Op::Div, a, b);
            compareOrder(order, a, b);
        }
    }

    // One generator feeds all the operations, so an extra draw anywhere changes the operands of
    // everything after it, even with the same seed.
    Generator random(seed);
    for (long long i = 0; i < perOperation; ++i) {
        for (Op op : {Op::Add, Op::Sub, Op::Mul, Op::Div}) {
            const ExtendedBits a = random.any();
            const ExtendedBits b = random.partner(a, op);
            Tally& tally = op == Op::Add ? add : op == Op::Sub ? sub : op == Op::Mul ? mul : div;
            // Both orders matter for Sub and Div, and partner() shapes only the second operand.
            if (random.below(2))
                compareBinary(tally, op, a, b);
            else
                compareBinary(tally, op, b, a);
        }
        compareUnary(sqrt, store, trunc, random.forSqrt());
        const ExtendedBits a = random.any();
        // Half the time a is compared with itself, the equal case that random pairs would seldom
        // reach and the one a NaN must fail.
        compareOrder(order, a, random.below(2) ? random.partner(a, Op::Sub) : a);
        compareConversions(convert, random);
    }

    std::uint64_t cases = 0;
    std::uint64_t mismatches = 0;
    // A new tally has to join this list, or its mismatches would not reach the exit status. With
    // the default count, add shows 1,004,624 cases: 68 * 68 edge pairs and a million generated
    // ones.
    for (const Tally* tally : {&add, &sub, &mul, &div, &sqrt, &store, &trunc, &order, &convert}) {
        std::printf("%-15s %12" PRIu64 " cases %8" PRIu64 " mismatches\n", tally->name, tally->cases,
                    tally->mismatches);
        cases += tally->cases;
        mismatches += tally->mismatches;
    }
    std::printf("%-15s %12" PRIu64 " cases %8" PRIu64 " mismatches (seed %" PRIu64 ")\n", "all", cases, mismatches,
                seed);
    return mismatches == 0 ? 0 : 1;
}
