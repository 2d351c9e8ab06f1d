// SPDX-License-Identifier: MIT
#include "numtext/numtext.h"

#include <cstdlib>

#include <windows.h>

namespace numtext {

namespace {
constexpr TFormatSettings kFallback{U'.', U','};
}

TFormatSettings DefaultFormatSettings = kFallback;

namespace {

// The code page of the locale's A values. A locale without an ANSI code page
// says 0, which is CP_ACP: its A values come in the system's code page.
UINT ansiCodePage(LCID locale)
{
    char digits[8] = {};
    if (GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits) <= 0)
        return CP_ACP;
    return static_cast<UINT>(std::strtoul(digits, nullptr, 10));
}

// The character of the first byte of a locale value in the locale's ANSI
// code page. A value longer than three bytes does not fit the buffer and
// keeps the fallback, as does a failed query or a byte that is no character
// by itself (the lead byte of a double-byte code page); empty gives U'\0'.
char32_t separator(LCID locale, LCTYPE item, UINT codePage, char32_t fallback)
{
    char value[4] = {};
    if (GetLocaleInfoA(locale, item, value, sizeof value) <= 0)
        return fallback;
    if (value[0] == '\0')
        return U'\0';
    wchar_t character = 0;
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, value, 1, &character, 1) != 1)
        return fallback;
    return static_cast<char32_t>(character);
}

}  // namespace

void GetFormatSettings()
{
    const LCID locale = GetThreadLocale();
    const UINT codePage = ansiCodePage(locale);
    DefaultFormatSettings.ThousandSeparator =
        separator(locale, LOCALE_STHOUSAND, codePage, kFallback.ThousandSeparator);
    DefaultFormatSettings.DecimalSeparator = separator(locale, LOCALE_SDECIMAL, codePage, kFallback.DecimalSeparator);
}

}  // namespace numtext
