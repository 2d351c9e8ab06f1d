// SPDX-License-Identifier: MIT
// The number reader and writer per call, beside glibc's strtold and
// snprintf("%.2Lf") on the same inputs. Run bench/compare.sh for the ratios.
#include "numtext/numtext.h"

#include "appcore/checkedmath.h"
#include "appcore/fpmode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const numtext::TFormatSettings kPointSettings{U'.', U','};

// What users type: 1 to 15 digits, half of them with decimals.
std::vector<std::string> typedInputs()
{
    std::mt19937_64 random(20261215);
    std::vector<std::string> inputs;
    for (int i = 0; i < 1024; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        // The point goes before one of the last four digits, or nowhere.
        const int point = random() % 2 && digits > 1
                              ? digits - 1 - static_cast<int>(random() % static_cast<unsigned>(std::min(digits - 1, 4)))
                              : -1;
        std::string text;
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + (d == 0 ? 1 + random() % 9 : random() % 10));
        }
        inputs.push_back(text);
    }
    return inputs;
}

// What the program writes: sides from 0.01 to 10^15, spread over the decades.
std::vector<double> results()
{
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> exponent(-2.0, 15.0);
    std::vector<double> values;
    for (int i = 0; i < 1024; ++i)
        values.push_back(std::pow(10.0, exponent(random)));
    return values;
}

void StrToFloat(benchmark::State& state)
{
    appcore::SetFloatingPointMode();
    const auto inputs = typedInputs();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numtext::StrToFloat(inputs[i++ & 1023], kPointSettings));
    }
}
BENCHMARK(StrToFloat);

void strtold(benchmark::State& state)
{
    const auto inputs = typedInputs();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtold(inputs[i++ & 1023].c_str(), nullptr));
    }
}
BENCHMARK(strtold);

void FloatToStrF(benchmark::State& state)
{
    appcore::SetFloatingPointMode();
    const auto values = results();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numtext::FloatToStrF(values[i++ & 1023], numtext::ffNumber, 10, 2, kPointSettings));
    }
}
BENCHMARK(FloatToStrF);

void snprintf(benchmark::State& state)
{
    const auto values = results();
    std::size_t i = 0;
    char text[64];
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%.2Lf", static_cast<long double>(values[i++ & 1023]));
        benchmark::DoNotOptimize(std::string(text));
    }
}
BENCHMARK(snprintf);

// The arithmetic of one press of the compute button: two sides read and
// stored as doubles, the root of the sum of their squares stored, and written.
void ComputePress(benchmark::State& state)
{
    using appcore::Extended;
    appcore::SetFloatingPointMode();
    const auto inputs = typedInputs();
    std::size_t i = 0;
    for (auto _ : state) {
        const double x = checked::StoreDouble(numtext::StrToFloat(inputs[i++ & 1023], kPointSettings));
        const double y = checked::StoreDouble(numtext::StrToFloat(inputs[i++ & 1023], kPointSettings));
        const Extended sum =
            checked::Add(checked::Mul(Extended(x), Extended(x)), checked::Mul(Extended(y), Extended(y)));
        const double side = checked::StoreDouble(checked::Sqrt(sum));
        benchmark::DoNotOptimize(numtext::FloatToStrF(side, numtext::ffNumber, 10, 2, kPointSettings));
    }
}
BENCHMARK(ComputePress);

// A field can hold any amount of text: a megabyte of digits with blanks
// around, or with a letter at its end, must still be answered at once.
void StrToFloatOfOneMegabyte(benchmark::State& state)
{
    appcore::SetFloatingPointMode();
    std::string digits(2, ' ');
    digits.append(1 << 20, '7');
    digits.append(state.range(0) ? "x  " : "  ");
    for (auto _ : state) {
        appcore::Extended value;
        benchmark::DoNotOptimize(numtext::TextToFloat(digits, value, kPointSettings));
    }
}
BENCHMARK(StrToFloatOfOneMegabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
