// SPDX-License-Identifier: MIT
#include "appcore/checkedmath.h"

#include "appcore/runerror.h"

namespace checked {
namespace {

// The order of the tests follows the x87's priority: an invalid operation is
// reported before a division by zero, which comes before overflow.
inline void raiseFaults(unsigned raised)
{
    if (raised == 0)
        return;
    if (raised & appcore::kFaultInvalid)
        appcore::RunErrorToExcept(appcore::RunError::InvalidOp);
    if (raised & appcore::kFaultDivByZero)
        appcore::RunErrorToExcept(appcore::RunError::DivByZero);
    appcore::RunErrorToExcept(appcore::RunError::Overflow);
}

constexpr unsigned kFaults = appcore::kFaultInvalid | appcore::kFaultDivByZero | appcore::kFaultOverflow;

#if APPCORE_X87_EXTENDED

// The extended arithmetic, and the store of an extended value into a double,
// run on the x87 unit, so its status word is where their faults show; the
// fault flags are at the same bits there.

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

inline void endOperation()
{
    unsigned short status;
    asm volatile("fnstsw %0" : "=am"(status) : : "memory");
    raiseFaults(status & kFaults);
}

template <typename Operation>
inline Extended run(Extended a, Extended b, Operation operation)
{
    beginOperation();
    pin(a);
    pin(b);
    Extended result = operation(a, b);
    pin(result);
    endOperation();
    return result;
}

}  // namespace

Extended Add(Extended a, Extended b)
{
    return run(a, b, [](Extended x, Extended y) { return x + y; });
}

Extended Sub(Extended a, Extended b)
{
    return run(a, b, [](Extended x, Extended y) { return x - y; });
}

Extended Mul(Extended a, Extended b)
{
    return run(a, b, [](Extended x, Extended y) { return x * y; });
}

Extended Div(Extended a, Extended b)
{
    return run(a, b, [](Extended x, Extended y) { return x / y; });
}

Extended Sqrt(Extended a)
{
    beginOperation();
    pin(a);
    // The x87 instruction itself: a library call could report a negative
    // operand elsewhere than in the x87 status word.
    Extended result = a;
    asm volatile("fsqrt" : "+t"(result));
    pin(result);
    endOperation();
    return result;
}

double StoreDouble(Extended a)
{
    beginOperation();
    pin(a);
    volatile double stored = static_cast<double>(a);
    double result = stored;
    endOperation();
    return result;
}

#else

template <typename Operation>
inline Extended run(Operation operation)
{
    unsigned faults = 0;
    const Extended result = operation(faults);
    raiseFaults(faults & kFaults);
    return result;
}

}  // namespace

Extended Add(Extended a, Extended b)
{
    return run([&](unsigned& faults) { return appcore::portable::Add(a, b, faults); });
}

Extended Sub(Extended a, Extended b)
{
    return run([&](unsigned& faults) { return appcore::portable::Sub(a, b, faults); });
}

Extended Mul(Extended a, Extended b)
{
    return run([&](unsigned& faults) { return appcore::portable::Mul(a, b, faults); });
}

Extended Div(Extended a, Extended b)
{
    return run([&](unsigned& faults) { return appcore::portable::Div(a, b, faults); });
}

Extended Sqrt(Extended a)
{
    return run([&](unsigned& faults) { return appcore::portable::Sqrt(a, faults); });
}

double StoreDouble(Extended a)
{
    unsigned faults = 0;
    const double result = appcore::portable::ToDouble(a, faults);
    raiseFaults(faults & kFaults);
    return result;
}

#endif

}  // namespace checked
