// SPDX-License-Identifier: MIT
// Reading a field's text as a number.
#include "numtext/numtext.h"

#include "powersoften.h"
#include "utf8.h"

#include "appcore/checkedmath.h"
#include "appcore/exceptions.h"
#include "appcore/runerror.h"

#include <algorithm>
#include <cstdint>
#include <string>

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

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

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

long double scale(long double m, long double power, bool up)
{
    return up ? checked::Mul(m, power) : checked::Div(m, power);
}

long double valueOf(const Parsed& parsed)
{
    long double m = 0;
    for (std::string_view digits : {parsed.digitsBeforePoint, parsed.digitsAfterPoint}) {
        for (char digit : digits)
            m = checked::Add(checked::Mul(m, 10), static_cast<long double>(digit - '0'));
    }
    if (parsed.negative)
        m = checked::Mul(m, -1);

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
    return scale(m, PowerOfTen(static_cast<int>(magnitude)), up);
}

}  // namespace

bool TextToFloat(std::string_view text, long double& value, const TFormatSettings& settings)
{
    text = text.substr(0, text.find('\0'));

    const std::string thousands = EncodeUtf8(settings.ThousandSeparator);
    const std::string decimal = EncodeUtf8(settings.DecimalSeparator);
    if (settings.ThousandSeparator != settings.DecimalSeparator && !thousands.empty() &&
        text.find(thousands) != std::string_view::npos)
        return false;
    if (settings.DecimalSeparator != U'.' && text.find('.') != std::string_view::npos)
        return false;

    std::string replaced(text);
    if (!decimal.empty()) {
        if (const std::size_t at = replaced.find(decimal); at != std::string::npos)
            replaced.replace(at, decimal.size(), ".");
    }

    std::string_view trimmed = replaced;
    const auto isBlank = [](char byte) {
        const auto code = static_cast<unsigned char>(byte);
        return code >= 1 && code <= 32;
    };
    while (!trimmed.empty() && isBlank(trimmed.front()))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && isBlank(trimmed.back()))
        trimmed.remove_suffix(1);
    if (trimmed.size() > kMaximumLength)
        return false;

    Parsed parsed;
    if (!parse(trimmed, parsed))
        return false;
    value = valueOf(parsed);
    return true;
}

long double StrToFloat(std::string_view text, const TFormatSettings& settings)
{
    long double value = 0;
    if (!TextToFloat(text, value, settings)) {
        const std::string_view quoted = text.substr(0, text.find('\0'));
        throw EConvertError("\"" + std::string(quoted) + "\" is an invalid float");
    }
    return value;
}

long double StrToFloat(std::string_view text)
{
    return StrToFloat(text, DefaultFormatSettings);
}

}  // namespace numtext
