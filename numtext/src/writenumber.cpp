// SPDX-License-Identifier: MIT
// Writing a side length as the result text.
#include "numtext/numtext.h"

#include "powersoften.h"
#include "utf8.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace numtext {
namespace {

// A value up to this far below a midpoint, relative to the part being
// rounded, still rounds up.
constexpr long double kTolerance = 2.2204460493e-16L;
constexpr int kDigitBudget = 15;
constexpr int kLargestFixedExponent = 35;

// y with its fraction dropped, toward zero. The same as std::trunc, in a few
// additions instead of a change of the rounding mode: below 2^63, adding 2^63
// rounds the magnitude to an integer in a 64-bit significand, and a result
// rounded up is taken one down. From 2^63 on every value is an integer.
long double integerPart(long double y)
{
    const long double magnitude = std::fabs(y);
    if (!(magnitude < 0x1p63L))
        return y;
    long double whole = magnitude + 0x1p63L;
    whole = whole - 0x1p63L;
    if (whole > magnitude)
        whole = whole - 1;
    return y < 0 ? -whole : whole;
}

long double fractionPart(long double y) { return y - integerPart(y); }

// Decimal digits behind one guard digit; a carry runs towards the front and
// ends at the latest in the guard digit.
class DigitString {
public:
    void append(int digit)
    {
        if (digit >= 10) {
            m_digits[m_size++] = static_cast<char>(digit - 10);
            addOneAt(m_size - 2);
        } else {
            m_digits[m_size++] = static_cast<char>(digit);
        }
    }

    // At the last digit, or at the guard digit while there is none.
    void addOneAtLast() { addOneAt(m_size - 1); }

    bool guardUsed() const { return m_digits[0] != 0; }

    // The digits as text, with the guard digit in front when a carry reached it.
    std::string text() const
    {
        std::string text;
        for (std::size_t i = guardUsed() ? 0 : 1; i < m_size; ++i)
            text += static_cast<char>('0' + m_digits[i]);
        return text;
    }

private:
    void addOneAt(std::size_t position)
    {
        for (;;) {
            if (m_digits[position] < 9) {
                ++m_digits[position];
                return;
            }
            m_digits[position] = 0;
            if (position == 0)
                return;  // the guard digit takes a carry only once
            --position;
        }
    }

    // The guard digit, at most 15 integer digits or the digits of a fraction
    // (at most 2 decimals, or a value below 1 scaled to its first digit).
    std::array<char, 24> m_digits{};
    std::size_t m_size = 1;
};

struct Digits {
    std::string digits;  // at most 15 significant digits, 16 after a carry
    int exponent;        // the decimal exponent of the first digit
};

// The digits of x, rounded once, half up, at the second decimal or at the
// 15th significant digit, whichever comes first; each step in extended
// precision. Precondition: x is finite and not negative.
Digits generateDigits(long double x)
{
    const long double oneBelow = 1.0L - kTolerance;
    const long double tenthBelow = 0.1L - kTolerance;
    DigitString digits;
    int exponent = 0;
    int budget = kDigitBudget;

    // The integer digits: q(k+1) = q(k) / 10 while q(k) > 1 - t. A double has
    // at most 309 integer digits.
    std::array<long double, 320> terms;
    int termCount = 0;
    for (long double q = x; q > oneBelow; q = q / 10.0L)
        terms[static_cast<std::size_t>(termCount++)] = q;
    const auto digitOfTerm = [&terms, termCount](int j) {
        const long double above = j + 1 < termCount ? integerPart(terms[static_cast<std::size_t>(j + 1)]) : 0.0L;
        const long double tens = 10.0L * above;
        const long double rest = terms[static_cast<std::size_t>(j)] - tens;
        return static_cast<int>(integerPart(rest));
    };
    if (termCount > 0) {
        exponent = termCount - 1;
        int j = termCount - 1;
        for (; j >= 0 && budget > 0; --j, --budget)
            digits.append(digitOfTerm(j));
        if (j >= 0) {
            // More integer positions than the budget: no decimals, and the
            // first position left over rounds the last one written.
            budget = -1;
            if (digitOfTerm(j) >= 5)
                digits.addOneAtLast();
        }
    }

    // The fraction.
    if (x > oneBelow)
        x = fractionPart(x);
    budget = std::min(budget, 2);

    // Below 1 the rounding counts from the first significant digit.
    if (termCount == 0 && x != 0) {
        while (x < tenthBelow) {
            x = x * 10.0L;
            --exponent;
            --budget;
        }
        --exponent;
    }

    if (budget >= 0) {
        const long double half = 0.5L / PowerOfTen(budget);
        const long double enlargement = kTolerance * x;
        x = x + enlargement;
        if (x >= half)
            x = x + half;
        if (integerPart(x) == 1) {
            digits.addOneAtLast();
            x = fractionPart(x);
        }
        for (int i = 0; i < budget; ++i) {
            if (x > 1)
                x = fractionPart(x);
            x = x * 10.0L;
            digits.append(static_cast<int>(integerPart(x)));
        }
    }

    if (digits.guardUsed())
        ++exponent;
    return {digits.text(), exponent};
}

// The fixed form: the integer digits with a thousands separator in front of
// every third one from the right (never at the very front), the decimal
// separator and two decimals. Positions beyond the digits are zeros.
std::string fixedForm(const Digits& generated, const TFormatSettings& settings)
{
    const std::string& d = generated.digits;
    const auto digitAt = [&d](std::ptrdiff_t i) { return i >= 0 && i < std::ssize(d) ? d[static_cast<std::size_t>(i)] : '0'; };
    const Utf8Form thousands(settings.ThousandSeparator);

    std::string text;
    text.reserve(64);
    // Below 1 the integer part is 0, and the first digit stands -exponent
    // places after the point.
    const std::ptrdiff_t integerCount = generated.exponent >= 0 ? generated.exponent + 1 : 0;
    if (integerCount == 0)
        text += '0';
    for (std::ptrdiff_t i = 0; i < integerCount; ++i) {
        if (i > 0 && (integerCount - i) % 3 == 0)
            text += thousands.view();
        text += digitAt(i);
    }
    text += Utf8Form(settings.DecimalSeparator).view();
    const std::ptrdiff_t firstDecimal = generated.exponent >= 0 ? integerCount : generated.exponent + 1;
    text += digitAt(firstDecimal);
    text += digitAt(firstDecimal + 1);
    return text;
}

// The exponent form: the first digit, the decimal separator, the other
// digits, "E+" and the exponent in three digits.
std::string exponentForm(const Digits& generated, const TFormatSettings& settings)
{
    std::string exponent = std::to_string(generated.exponent);
    exponent.insert(0, exponent.size() < 3 ? 3 - exponent.size() : 0, '0');
    std::string text = generated.digits.substr(0, 1);
    text += Utf8Form(settings.DecimalSeparator).view();
    text += std::string_view(generated.digits).substr(1);
    text += "E+";
    text += exponent;
    return text;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int /*precision*/, int digits,
                        const TFormatSettings& settings)
{
    if (format != ffNumber)
        throw std::invalid_argument("FloatToStrF: only the number format is supported");
    if (digits != 2)
        throw std::invalid_argument("FloatToStrF: the number format supports two decimals only");

    const Digits generated = generateDigits(static_cast<long double>(value));
    return generated.exponent <= kLargestFixedExponent ? fixedForm(generated, settings)
                                                       : exponentForm(generated, settings);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, DefaultFormatSettings);
}

}  // namespace numtext
