// SPDX-License-Identifier: MIT
#include "appcore/checkedmath.h"

#include "appcore/runerror.h"

#include <cfenv>

namespace checked {
namespace {

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Pins a value in memory at this point of the program, so that the compiler
// keeps the operation between the flag reset and the flag test.
template <typename T>
inline void pin(T& value) noexcept
{
    asm volatile("" : "+m"(value) : : "memory");
}

// Clears the flags that other code may have left set; the checked operation
// must report only its own fault.
inline void beginOperation() noexcept
{
    std::feclearexcept(kFaults);
}

// The order of the tests follows the processor's priority: an invalid
// operation is reported before a division by zero, which comes before overflow.
inline void endOperation()
{
    const int raised = std::fetestexcept(kFaults);
    if (raised == 0)
        return;
    if (raised & FE_INVALID)
        appcore::RunErrorToExcept(appcore::RunError::InvalidOp);
    if (raised & FE_DIVBYZERO)
        appcore::RunErrorToExcept(appcore::RunError::DivByZero);
    appcore::RunErrorToExcept(appcore::RunError::Overflow);
}

template <typename Operation>
inline long double run(long double a, long double b, Operation operation)
{
    beginOperation();
    pin(a);
    pin(b);
    long double result = operation(a, b);
    pin(result);
    endOperation();
    return result;
}

}  // namespace

long double Add(long double a, long double b)
{
    return run(a, b, [](long double x, long double y) { return x + y; });
}

long double Sub(long double a, long double b)
{
    return run(a, b, [](long double x, long double y) { return x - y; });
}

long double Mul(long double a, long double b)
{
    return run(a, b, [](long double x, long double y) { return x * y; });
}

long double Div(long double a, long double b)
{
    return run(a, b, [](long double x, long double y) { return x / y; });
}

long double Sqrt(long double a)
{
    beginOperation();
    pin(a);
    long double result = __builtin_sqrtl(a);
    pin(result);
    endOperation();
    return result;
}

double StoreDouble(long double a)
{
    beginOperation();
    pin(a);
    volatile double stored = static_cast<double>(a);
    double result = stored;
    endOperation();
    return result;
}

}  // namespace checked
