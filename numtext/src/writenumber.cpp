// SPDX-License-Identifier: MIT
// Writing a side length as the result text.
#include "numtext/numtext.h"

#include "powersoften.h"
#include "utf8.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace numtext {
namespace {

// A value up to this far below a midpoint, relative to the part being
// rounded, still rounds up.
constexpr long double kTolerance = 2.2204460493e-16L;
constexpr int kDigitBudget = 15;
constexpr int kLargestFixedExponent = 35;

long double integerPart(long double y) { return std::trunc(y); }
long double fractionPart(long double y) { return y - std::trunc(y); }

// Decimal digits behind one guard digit; a carry runs towards the front and
// ends at the latest in the guard digit.
class DigitString {
public:
    void append(int digit)
    {
        if (digit >= 10) {
            m_digits.push_back(static_cast<char>(digit - 10));
            addOneAt(m_digits.size() - 2);
        } else {
            m_digits.push_back(static_cast<char>(digit));
        }
    }

    // At the last digit, or at the guard digit while there is none.
    void addOneAtLast() { addOneAt(m_digits.size() - 1); }

    bool empty() const { return m_digits.size() == 1; }
    bool guardUsed() const { return m_digits.front() != 0; }

    // The digits as text, with the guard digit in front when a carry reached it.
    std::string text() const
    {
        std::string text;
        for (std::size_t i = guardUsed() ? 0 : 1; i < m_digits.size(); ++i)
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

    std::vector<char> m_digits{0};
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

    // The integer digits: q(k+1) = q(k) / 10 while q(k) > 1 - t.
    std::vector<long double> terms;
    for (long double q = x; q > oneBelow; q = q / 10.0L)
        terms.push_back(q);
    const int termCount = static_cast<int>(terms.size());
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

// Puts the separator in front of every third integer digit from the right,
// never at the very front.
std::string grouped(const std::string& integerDigits, const std::string& separator)
{
    std::string text;
    const std::size_t count = integerDigits.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            text += separator;
        text += integerDigits[i];
    }
    return text;
}

std::string fixedForm(const Digits& generated, const TFormatSettings& settings)
{
    const std::string& d = generated.digits;
    const auto digitAt = [&d](std::size_t i) { return i < d.size() ? d[i] : '0'; };
    std::string integerDigits;
    std::string decimals;
    if (generated.exponent >= 0) {
        const auto integerCount = static_cast<std::size_t>(generated.exponent) + 1;
        for (std::size_t i = 0; i < integerCount; ++i)
            integerDigits += digitAt(i);
        decimals = {digitAt(integerCount), digitAt(integerCount + 1)};
    } else {
        integerDigits = "0";
        const std::string afterPoint =
            std::string(static_cast<std::size_t>(-generated.exponent - 1), '0') + d + "00";
        decimals = afterPoint.substr(0, 2);
    }
    return grouped(integerDigits, EncodeUtf8(settings.ThousandSeparator)) +
           EncodeUtf8(settings.DecimalSeparator) + decimals;
}

std::string exponentForm(const Digits& generated, const TFormatSettings& settings)
{
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "%03d", generated.exponent);
    return generated.digits.substr(0, 1) + EncodeUtf8(settings.DecimalSeparator) +
           generated.digits.substr(1) + "E+" + exponent;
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
