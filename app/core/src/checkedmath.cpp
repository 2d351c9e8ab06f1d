// SPDX-License-Identifier: MIT
#include "appcore/checkedmath.h"

#include "appcore/runerror.h"


namespace checked {
namespace {

// The x87 status word's exception flags of the three faults. The program's
// extended arithmetic, and the store of an extended value into a double, run on
// the x87 unit, so its status word is where their faults show.
constexpr unsigned kInvalid = 0x01;
constexpr unsigned kZeroDivide = 0x04;
constexpr unsigned kOverflow = 0x08;

// Pins a value in memory at this point of the program, so that the compiler
// keeps the operation between the flag reset and the flag test.
template <typename T>
inline void pin(T& value) noexcept
{
    asm volatile("" : "+m"(value) : : "memory");
}

// Clears the flags that other code may have left set; the checked operation
// must report only its own fault. fnclex and fnstsw cost a few cycles, where
// the C library's feclearexcept saves and reloads the whole environment.
inline void beginOperation() noexcept
{
    asm volatile("fnclex" : : : "memory");
}

inline unsigned statusWord() noexcept
{
    unsigned short status;
    asm volatile("fnstsw %0" : "=am"(status) : : "memory");
    return status;
}

// The order of the tests follows the processor's priority: an invalid
// operation is reported before a division by zero, which comes before overflow.
inline void endOperation()
{
    const unsigned raised = statusWord() & (kInvalid | kZeroDivide | kOverflow);
    if (raised == 0)
        return;
    if (raised & kInvalid)
        appcore::RunErrorToExcept(appcore::RunError::InvalidOp);
    if (raised & kZeroDivide)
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
    // The x87 instruction itself: a library call could report a negative
    // operand elsewhere than in the x87 status word.
    long double result = a;
    asm volatile("fsqrt" : "+t"(result));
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
