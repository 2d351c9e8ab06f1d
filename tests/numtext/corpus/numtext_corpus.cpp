// SPDX-License-Identifier: MIT
// Runs the number reader, the checked arithmetic and the number writer over a
// file of cases and prints one line of results per case, so that the outputs
// of two builds (the x87 and the portable extended type, or two processors)
// can be compared line by line.
//
//   numtext_corpus CASES               the results, one line per case
//   numtext_corpus CASES --digests     a digest of each block of results
//   numtext_corpus CASES --check FILE  compares the digests with FILE; exit 1
//                                      on a difference, naming the blocks
//
// A case is one line:
//   read TEXT          TextToFloat with '.' and ','; the value's encoding,
//                      stored as a double, and that double written
//   write HEX          the double with these bits written by FloatToStrF
//   root HEX HEX       sqrt(a*a + b*b) and sqrt(a*a - b*b) as the calculator
//                      computes a side, stored as a double and written
#include "appcore/bitcast.h"
#include "appcore/checkedmath.h"
#include "appcore/exceptions.h"
#include "appcore/extended.h"
#include "appcore/fpmode.h"

#include "numtext/numtext.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 1000;
const numtext::TFormatSettings kPoint{U'.', U','};

std::string hex(std::uint64_t bits)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIX64, bits);
    return text;
}

std::string hex(appcore::Extended value)
{
    const appcore::ExtendedBits bits = appcore::Bits(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, bits.signAndExponent, bits.significand);
    return text;
}

// The double and its text, as the calculator shows a side; the writer takes
// finite values of at least zero.
std::string stored(double value)
{
    std::string line = hex(appcore::BitCast<std::uint64_t>(value));
    if (value == value && value - value == 0)
        line += " \"" + numtext::FloatToStrF(value < 0 ? -value : value, numtext::ffNumber, 10, 2, kPoint) + "\"";
    return line;
}

// Runs a step that may throw one of the program's errors, and names the error.
template <typename Step>
std::string guarded(Step step)
{
    try {
        return step();
    } catch (const Exception& error) {
        return error.ClassName();
    }
}

std::string runCase(const std::string& line)
{
    using appcore::Extended;
    appcore::SetFloatingPointMode();
    if (line.rfind("read ", 0) == 0) {
        return guarded([&] {
            Extended value;
            if (!numtext::TextToFloat(line.substr(5), value, kPoint))
                return std::string("rejected");
            const std::string encoding = hex(value);
            return encoding + " " + guarded([&] { return stored(checked::StoreDouble(value)); });
        });
    }
    std::istringstream fields(line);
    std::string kind;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    fields >> kind >> std::hex >> a >> b;
    if (kind == "write")
        return guarded([&] { return stored(appcore::BitCast<double>(a)); });
    if (kind == "root") {
        const double x = appcore::BitCast<double>(a);
        const double y = appcore::BitCast<double>(b);
        std::string result;
        for (bool sum : {true, false}) {
            result += guarded([&] {
                const Extended xx = checked::Mul(Extended(x), Extended(x));
                const Extended yy = checked::Mul(Extended(y), Extended(y));
                const Extended combined = sum ? checked::Add(xx, yy) : checked::Sub(xx, yy);
                return stored(checked::StoreDouble(checked::Sqrt(combined)));
            });
            result += sum ? " | " : "";
        }
        return result;
    }
    return "unknown case";
}

// FNV-1a over the result lines of a block.
std::uint64_t digest(const std::vector<std::string>& lines)
{
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const std::string& line : lines) {
        for (unsigned char c : line + '\n') {
            hash ^= c;
            hash *= 0x100000001B3;
        }
    }
    return hash;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: numtext_corpus CASES [--digests | --check DIGESTS]\n";
        return 2;
    }
    std::ifstream cases(argv[1]);
    if (!cases) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 2;
    }
    const std::string mode = argc > 2 ? argv[2] : "";
    std::vector<std::uint64_t> digests;
    std::vector<std::string> block;
    std::size_t count = 0;
    const auto endBlock = [&] {
        digests.push_back(digest(block));
        block.clear();
    };
    for (std::string line; std::getline(cases, line);) {
        std::string result = line + " => " + runCase(line);
        ++count;
        if (mode.empty())
            std::cout << result << '\n';
        block.push_back(std::move(result));
        if (block.size() == kBlock)
            endBlock();
    }
    if (!block.empty())
        endBlock();

    if (mode == "--digests") {
        for (std::uint64_t d : digests)
            std::cout << hex(d) << '\n';
    } else if (mode == "--check") {
        if (argc < 4) {
            std::cerr << "--check needs the file of digests\n";
            return 2;
        }
        std::ifstream expectedFile(argv[3]);
        std::vector<std::string> expected;
        for (std::string line; std::getline(expectedFile, line);)
            expected.push_back(line);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < std::max(expected.size(), digests.size()); ++i) {
            if (i < expected.size() && i < digests.size() && expected[i] == hex(digests[i]))
                continue;
            ++differing;
            std::cout << "block " << i << " (cases " << i * kBlock + 1 << " to " << (i + 1) * kBlock
                      << ") differs from the x87 results\n";
        }
        std::cout << count << " cases in " << digests.size() << " blocks, " << differing << " blocks differ\n";
        return differing == 0 && !expected.empty() ? 0 : 1;
    }
    return 0;
}
