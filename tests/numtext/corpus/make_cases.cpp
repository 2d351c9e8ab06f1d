// SPDX-License-Identifier: MIT
// Writes the case file that numtext_corpus reads (cases.txt here). It was run
// once and its output committed: every build reads the same cases, whatever
// its processor, compiler and C library. Run it again only to change the
// cases, and then renew the digests with a build on the x87.
//
//   make_cases > cases.txt
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

std::mt19937_64 random64(20261216);

std::uint64_t below(std::uint64_t n)
{
    return random64() % n;
}

std::string digits(int count, bool nonzeroFirst)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + (i == 0 && nonzeroFirst ? 1 + below(9) : below(10)));
    return text;
}

double doubleOf(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A positive finite double: spread over the decades a user types, near
// hundredths and their midpoints, any bit pattern, or the ends of the range.
double side()
{
    switch (below(6)) {
    case 0:
        return std::pow(10.0, static_cast<double>(below(2000000)) / 100000.0 - 3.0);
    case 1: {
        // Near a midpoint of the hundredths: n + 0.005 give or take a few
        // units in the last place.
        double value = static_cast<double>(below(100000000)) / 1000.0;
        if (below(2))
            value = static_cast<double>(below(1000000000)) / 100.0 + 0.005;
        std::uint64_t bits = bitsOf(value);
        bits += below(9) - 4;
        return doubleOf(bits);
    }
    case 2: {
        std::uint64_t bits = random64() & 0x7FFFFFFFFFFFFFFF;
        if ((bits >> 52) == 0x7FF)
            bits &= 0x7FEFFFFFFFFFFFFF;
        return doubleOf(bits);
    }
    case 3:
        return doubleOf((random64() & 0x000FFFFFFFFFFFFF) | (below(2) ? 0 : 0x7FE0000000000000));
    case 4:
        return std::ldexp(static_cast<double>(random64() >> 11), static_cast<int>(below(120)) - 60);
    default:
        return static_cast<double>(below(1000000));
    }
}

std::string exponentPart()
{
    const std::uint64_t kind = below(8);
    if (kind < 4)
        return "";
    const char* letter = below(2) ? "e" : "E";
    const char* sign = below(3) == 0 ? "-" : below(2) ? "+" : "";
    long magnitude;
    switch (kind) {
    case 4:
        magnitude = static_cast<long>(below(30));
        break;
    case 5:
        magnitude = static_cast<long>(below(400));
        break;
    case 6:
        magnitude = 4900 + static_cast<long>(below(80));
        break;
    default:
        magnitude = 9800 + static_cast<long>(below(100));
        break;
    }
    return letter + std::string(sign) + std::to_string(magnitude);
}

std::string text()
{
    switch (below(5)) {
    case 0: {
        // The shortest digits of a double, or more of them.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*g", static_cast<int>(15 + below(6)), side());
        return buffer;
    }
    case 1:
        // Long runs of digits, past the 19 that stay exact.
        return digits(static_cast<int>(18 + below(40)), true) +
               (below(2) ? "." + digits(static_cast<int>(below(30)), false) : "");
    default: {
        std::string t = below(4) == 0 ? (below(2) ? "-" : "+") : "";
        if (below(10) == 0)
            t += "00";
        t += digits(static_cast<int>(1 + below(16)), true);
        if (below(2))
            t += "." + digits(static_cast<int>(below(8)), false);
        return t + exponentPart();
    }
    }
}

}  // namespace

int main()
{
    // What a naive port read wrongly, and the writer's hardest inputs.
    const char* fixedTexts[] = {
        "123456789012345678901234567890",
        "18446744073709551615",
        "18446744073709551616",
        "184467440737095516155",
        "0.1",
        "2.675",
        "1234567.891",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "4.9e-324",
        "2e-324",
        "1e4932",
        "1e4933",
        "1e-4951",
        "1e-4952",
        "0e-9862",
        "0e9863",
        "-0",
        "3",
        "4",
        "5",
    };
    for (const char* t : fixedTexts)
        std::printf("read %s\n", t);
    const double fixedWrites[] = {1234567.891, 0.1,  2.675, 1.7976931348623157e308, 0.005,   0.015, 1.005,
                                  999.995,     1e35, 1e36,  9.999999999999996e40,   4.9e-324};
    for (double v : fixedWrites)
        std::printf("write %016" PRIX64 "\n", bitsOf(v));

    for (int i = 0; i < 30000; ++i)
        std::printf("read %s\n", text().c_str());
    for (int i = 0; i < 20000; ++i)
        std::printf("write %016" PRIX64 "\n", bitsOf(side()));
    for (int i = 0; i < 10000; ++i) {
        const double a = side();
        double b = below(8) == 0 ? a : side();
        if (below(8) == 0)
            b = doubleOf(bitsOf(a) - 1 - below(3));  // a difference of neighbours
        std::printf("root %016" PRIX64 " %016" PRIX64 "\n", bitsOf(a), bitsOf(b));
    }
    return 0;
}
