// SPDX-License-Identifier: MIT
// Random field texts through the number reader. The first byte picks the
// separators, the rest is the text.
#include "separatorpairs.h"

#include "appcore/exceptions.h"
#include "appcore/fpmode.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Reads text; true with the value when accepted, false when rejected. An
// overflow is the one other outcome, and it must be the same both ways.
struct Outcome {
    enum class Kind { Accepted, Rejected, Overflow } kind;
    appcore::Extended value{};
};

Outcome read(std::string_view text, const numtext::TFormatSettings& settings)
{
    Outcome byBool{Outcome::Kind::Rejected};
    try {
        appcore::Extended value;
        if (numtext::TextToFloat(text, value, settings))
            byBool = {Outcome::Kind::Accepted, value};
    } catch (const EOverflow&) {
        byBool = {Outcome::Kind::Overflow};
    }

    Outcome byThrow{Outcome::Kind::Accepted};
    try {
        byThrow.value = numtext::StrToFloat(text, settings);
    } catch (const EConvertError& error) {
        // A NUL byte ends the text, in the message as well.
        const std::string expected = "\"" + std::string(text.substr(0, text.find('\0'))) + "\" is an invalid float";
        if (error.Message() != expected)
            std::abort();
        byThrow.kind = Outcome::Kind::Rejected;
    } catch (const EOverflow&) {
        byThrow.kind = Outcome::Kind::Overflow;
    }

    if (byBool.kind != byThrow.kind)
        std::abort();
    if (byBool.kind == Outcome::Kind::Accepted) {
        // Finite: its exponent field is below the one of infinities and NaNs.
        if ((appcore::Bits(byBool.value).signAndExponent & 0x7FFF) == 0x7FFF)
            std::abort();
        if (appcore::Bits(byBool.value) != appcore::Bits(byThrow.value))
            std::abort();
    }
    return byBool;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    appcore::SetFloatingPointMode();
    const auto& settings = kSeparatorPairs[data[0] % kSeparatorPairs.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const Outcome outcome = read(text, settings);
    if (outcome.kind == Outcome::Kind::Accepted) {
        // Blanks around an accepted number change nothing.
        const std::string padded = "  \t" + std::string(text) + " \n";
        const Outcome again = read(padded, settings);
        if (again.kind != Outcome::Kind::Accepted || again.value != outcome.value)
            std::abort();
    }
    return 0;
}
