// SPDX-License-Identifier: MIT
// Number text: the locale's separators, the reading of a field's text as a
// number and the writing of a side length as the result text.
//
// Text in and out is UTF-8. All arithmetic runs in extended precision
// (appcore::Extended, a 64-bit significand), each step rounded to nearest.
#pragma once

#include "appcore/extended.h"

#include <string>
#include <string_view>

namespace numtext {

using appcore::Extended;

// The two separators of the number format, one Unicode character each.
// U'\0' stands for an empty locale value: it matches nothing and writes nothing.
struct TFormatSettings {
    char32_t DecimalSeparator;
    char32_t ThousandSeparator;
};

// The process-wide settings: '.' and ',' until GetFormatSettings has run at
// start-up, read-only afterwards.
extern TFormatSettings DefaultFormatSettings;

// Loads the separators of the LC_NUMERIC locale that the environment names
// into DefaultFormatSettings. A locale that cannot be loaded, or a value that
// cannot be decoded, leaves the fallback. Never fails. The C library may
// change the floating-point control word here: the caller restores its mode.
void GetFormatSettings();

// Reads text as a decimal number under settings. True with the value, false
// for a text that is no number (value is then unspecified). The accepted form,
// after the separator checks, the replacement of the first decimal separator
// by '.' and the trimming of bytes 1 to 32 at both ends, is at most 255 bytes
// of  [+-] digits [. digits] [(E|e) [+-] digits]  with at least one digit
// before the exponent. A NUL byte ends the text.
//
//   "4,75" under {',', U'\u00A0'} -> 4.75      "2.5" under {',', ...} -> false
//   "1,5e2" under {',', ...}      -> 150       "-0" -> negative zero
//
// Throws EOverflow when the value leaves the extended range (1e5000), and for
// every text whose net exponent (the exponent less the number of fraction
// digits) exceeds 9862 in magnitude, where the power of ten alone is out of
// range, whatever the digits (0e-9999 too). Values below the range become
// denormal or zero silently (1e-5000 -> 0).
bool TextToFloat(std::string_view text, Extended& value, const TFormatSettings& settings);

// TextToFloat that throws EConvertError for a text that is no number, with the
// message  "<text>" is an invalid float  quoting the text as passed in.
Extended StrToFloat(std::string_view text, const TFormatSettings& settings);
Extended StrToFloat(std::string_view text);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Writes value in format. Only ffNumber is supported (std::invalid_argument for
// the others): a fixed-point number with `digits` decimals (only 2 is
// supported), the decimal separator and thousands separators between groups of
// three integer digits. At most 15 significant digits are produced, later
// positions are zeros; a value within a relative 2.2204460493e-16 below a
// midpoint of the last position rounds up. From 10^36 on the exponent form is
// written instead. precision has no effect. For finite values >= 0.
//
//   FloatToStrF(0.015, ffNumber, 10, 2)     -> "0,02"  (stored 0.01499999...)
//   FloatToStrF(1.005, ffNumber, 10, 2)     -> "1,00"  (stored 1.00499999...)
//   FloatToStrF(1234567.891, ffNumber, 10, 2) -> "1 234 567,89"
//   FloatToStrF(1e36, ffNumber, 10, 2)      -> "1,00000000000000E+036"
// (with ',' as decimal and U+00A0 as thousands separator)
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings);

}  // namespace numtext
