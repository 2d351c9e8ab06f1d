// SPDX-License-Identifier: MIT
// Writing a side length as the result text.
#include "numtext/numtext.h"

#include "powersoften.h"
#include "utf8.h"

#include <array>
#include <stdexcept>

namespace numtext {
namespace {

using appcore::Extended;

// A value up to this far below a midpoint, relative to the part being
// rounded, still rounds up: 2.2204460493e-16 rounded to extended precision.
constexpr Extended kTolerance = appcore::FromBits(0x3FCB, 0x800000000C4D485B);
// 0.1 and 0.5 rounded to extended precision.
constexpr Extended kTenth = appcore::FromBits(0x3FFB, 0xCCCCCCCCCCCCCCCD);
constexpr Extended kHalf = appcore::FromBits(0x3FFE, 0x8000000000000000);
constexpr Extended kOne(1);
constexpr Extended kTen(10);
constexpr int kDigitBudget = 15;
constexpr int kLargestFixedExponent = 35;

// y with its fraction dropped, toward zero.
Extended integerPart(Extended y)
{
    return appcore::Trunc(y);
}

Extended fractionPart(Extended y)
{
    return y - integerPart(y);
}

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
Digits generateDigits(Extended x)
{
    const Extended oneBelow = kOne - kTolerance;
    const Extended tenthBelow = kTenth - kTolerance;
    DigitString digits;
    int exponent = 0;
    int budget = kDigitBudget;

    // The integer digits: q(k+1) = q(k) / 10 while q(k) > 1 - t. A double has
    // at most 309 integer digits.
    std::array<Extended, 320> terms;
    int termCount = 0;
    for (Extended q = x; q > oneBelow; q = q / kTen)
        terms[static_cast<std::size_t>(termCount++)] = q;
    const auto digitOfTerm = [&terms, termCount](int j) {
        const Extended above = j + 1 < termCount ? integerPart(terms[static_cast<std::size_t>(j) + 1]) : Extended(0);
        const Extended tens = kTen * above;
        const Extended rest = terms[static_cast<std::size_t>(j)] - tens;
        return static_cast<int>(appcore::TruncToInt64(rest));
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
    if (termCount == 0 && x != Extended(0)) {
        while (x < tenthBelow) {
            x = x * kTen;
            --exponent;
            --budget;
        }
        --exponent;
    }

    if (budget >= 0) {
        const Extended half = kHalf / PowerOfTen(budget);
        const Extended enlargement = kTolerance * x;
        x = x + enlargement;
        if (x >= half)
            x = x + half;
        if (integerPart(x) == kOne) {
            digits.addOneAtLast();
            x = fractionPart(x);
        }
        for (int i = 0; i < budget; ++i) {
            if (x > kOne)
                x = fractionPart(x);
            x = x * kTen;
            digits.append(static_cast<int>(appcore::TruncToInt64(x)));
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
    const auto digitAt = [&d](std::ptrdiff_t i) {
        return i >= 0 && i < std::ssize(d) ? d[static_cast<std::size_t>(i)] : '0';
    };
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

    const Digits generated = generateDigits(Extended(value));
    return generated.exponent <= kLargestFixedExponent ? fixedForm(generated, settings)
                                                       : exponentForm(generated, settings);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, DefaultFormatSettings);
}

}  // namespace numtext
