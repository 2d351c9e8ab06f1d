// SPDX-License-Identifier: MIT
#include "numtext/numtext.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace numtext {

namespace {
constexpr TFormatSettings kFallback{U'.', U','};
}

TFormatSettings DefaultFormatSettings = kFallback;

namespace {

// The locale name that governs LC_NUMERIC, by the C library's own precedence.
const char* numericLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name && *name)
            return name;
    }
    return "C";
}

// The first character of a locale value, decoded from the locale's own
// character set. Empty gives U'\0'; a byte sequence that does not decode keeps
// the fallback.
char32_t firstCharacter(const char* value, locale_t locale, char32_t fallback)
{
    if (value == nullptr)
        return fallback;
    if (*value == '\0')
        return U'\0';
    // mbrtowc decodes in the calling thread's locale; uselocale changes only
    // this thread's, and only for the call.
    const locale_t previous = uselocale(locale);
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, value, std::strlen(value), &state);
    uselocale(previous);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2))
        return fallback;
    return static_cast<char32_t>(character);
}

}  // namespace

void GetFormatSettings()
{
    // LC_CTYPE from the same locale, so that the values decode in their own
    // character set (sk_SK.ISO-8859-2 as well as sk_SK.UTF-8).
    const locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, numericLocaleName(), locale_t{});
    if (locale == locale_t{}) {
        DefaultFormatSettings = kFallback;
        return;
    }
    DefaultFormatSettings.ThousandSeparator =
        firstCharacter(nl_langinfo_l(THOUSEP, locale), locale, kFallback.ThousandSeparator);
    DefaultFormatSettings.DecimalSeparator =
        firstCharacter(nl_langinfo_l(RADIXCHAR, locale), locale, kFallback.DecimalSeparator);
    freelocale(locale);
}

}  // namespace numtext
