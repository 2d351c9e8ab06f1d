// SPDX-License-Identifier: MIT
// Reading a field's text as a number.
#include "numtext/numtext.h"

#include "powersoften.h"
#include "utf8.h"

#include "appcore/checkedmath.h"
#include "appcore/exceptions.h"
#include "appcore/runerror.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace numtext {
namespace {

constexpr std::size_t kMaximumLength = 255;

// The power applied at most once before the remaining one, so that M need not
// leave the range on its way when the value itself is inside it.
constexpr int kFirstStep = 4930;

// Beyond this net exponent the remaining power of ten alone is out of range.
constexpr std::int64_t kLargestNetExponent = kFirstStep + kLargestPowerOfTen;

// Exponent digits count up to this and no further: any larger value has the
// same outcome, and the count can never wrap around.
constexpr std::int64_t kExponentCap = 1'000'000'000;

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// The number in the syntax of a trimmed text: the digits, how many follow the
// point, the sign and the exponent.
struct Parsed {
    std::string_view digitsBeforePoint;
    std::string_view digitsAfterPoint;
    bool negative = false;
    std::int64_t exponent = 0;
};

bool parse(std::string_view text, Parsed& parsed)
{
    std::size_t i = 0;
    const auto scanDigits = [&text, &i] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return text.substr(start, i - start);
    };

    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        parsed.negative = text[i++] == '-';
    parsed.digitsBeforePoint = scanDigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        parsed.digitsAfterPoint = scanDigits();
    }
    if (parsed.digitsBeforePoint.empty() && parsed.digitsAfterPoint.empty())
        return false;

    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            exponentNegative = text[i++] == '-';
        const std::string_view exponentDigits = scanDigits();
        if (exponentDigits.empty())
            return false;
        for (char digit : exponentDigits)
            parsed.exponent = std::min(parsed.exponent * 10 + (digit - '0'), kExponentCap);
        if (exponentNegative)
            parsed.exponent = -parsed.exponent;
    }
    return i == text.size();
}

// Only a product can leave the range: a quotient by a power of ten at least 1
// cannot overflow, and it underflows silently.
Extended scale(Extended m, Extended power, bool up)
{
    return up ? checked::Mul(m, power) : m / power;
}

Extended valueOf(const Parsed& parsed)
{
    // At most 255 digits: M stays far below the extended range, so these
    // steps cannot fault and need no check. Each one is rounded on its own;
    // while M has at most 19 digits it is below 2^64 and every step is exact,
    // so those are taken in integer arithmetic at once.
    constexpr int kExactDigits = 19;
    std::uint64_t exact = 0;
    int exactDigits = 0;
    const Extended ten(10);
    Extended m(0);
    for (std::string_view digits : {parsed.digitsBeforePoint, parsed.digitsAfterPoint}) {
        for (char digit : digits) {
            if (exactDigits < kExactDigits) {
                exact = exact * 10 + static_cast<std::uint64_t>(digit - '0');
                if (++exactDigits == kExactDigits)
                    m = Extended(exact);
                continue;
            }
            m = m * ten;
            m = m + Extended(digit - '0');
        }
    }
    if (exactDigits < kExactDigits)
        m = Extended(exact);
    if (parsed.negative)
        m = -m;  // the same as M * (-1): "-0" gives negative zero

    std::int64_t net = parsed.exponent - static_cast<std::int64_t>(parsed.digitsAfterPoint.size());
    const bool up = net > 0;
    std::int64_t magnitude = up ? net : -net;
    if (magnitude > kFirstStep) {
        m = scale(m, PowerOfTen(kFirstStep), up);
        magnitude -= kFirstStep;
    }
    // Building 10^magnitude one product at a time would overflow on the way.
    if (magnitude > kLargestPowerOfTen)
        appcore::RunErrorToExcept(appcore::RunError::Overflow);
    static_assert(kLargestNetExponent == 9862);
    if (magnitude == 0)
        return m;  // a scaling by 1 changes nothing
    return scale(m, FastPowerOfTen(static_cast<int>(magnitude)), up);
}

}  // namespace

bool TextToFloat(std::string_view text, Extended& value, const TFormatSettings& settings)
{
    const Utf8Form thousands(settings.ThousandSeparator);
    const Utf8Form decimal(settings.DecimalSeparator);
    const bool thousandsTest = settings.ThousandSeparator != settings.DecimalSeparator && !thousands.empty();
    const bool pointTest = settings.DecimalSeparator != U'.';

    // One pass over the bytes: the end of the text at a NUL byte, the
    // thousands and point tests, and the first decimal separator.
    const auto startsAt = [&text](std::size_t i, std::string_view needle) {
        return !needle.empty() && text[i] == needle[0] && text.substr(i, needle.size()) == needle;
    };
    std::size_t at = std::string_view::npos;
    std::size_t size = 0;
    for (; size < text.size() && text[size] != '\0'; ++size) {
        if (thousandsTest && startsAt(size, thousands.view()))
            return false;
        if (pointTest && text[size] == '.')
            return false;
        if (at == std::string_view::npos && startsAt(size, decimal.view()))
            at = size;
    }
    text = text.substr(0, size);  // no UTF-8 form holds a NUL byte: no separator is cut

    const std::size_t separatorEnd = at == std::string_view::npos ? at : at + decimal.view().size();
    const auto isBlankAt = [&text, at, separatorEnd](std::size_t i) {
        const auto code = static_cast<unsigned char>(text[i]);
        return code >= 1 && code <= 32 && !(i >= at && i < separatorEnd);
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlankAt(begin))
        ++begin;
    while (end > begin && isBlankAt(end - 1))
        --end;

    // The trimmed text with the point in place of the separator; longer than
    // the limit, it is no number.
    std::array<char, kMaximumLength> buffer;
    std::size_t length = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > at && i < separatorEnd)
            continue;
        if (length == buffer.size())
            return false;
        buffer[length++] = i == at ? '.' : text[i];
    }

    Parsed parsed;
    if (!parse({buffer.data(), length}, parsed))
        return false;
    value = valueOf(parsed);
    return true;
}

Extended StrToFloat(std::string_view text, const TFormatSettings& settings)
{
    Extended value(0);
    if (!TextToFloat(text, value, settings)) {
        const std::string_view quoted = text.substr(0, text.find('\0'));
        throw EConvertError("\"" + std::string(quoted) + "\" is an invalid float");
    }
    return value;
}

Extended StrToFloat(std::string_view text)
{
    return StrToFloat(text, DefaultFormatSettings);
}

}  // namespace numtext
