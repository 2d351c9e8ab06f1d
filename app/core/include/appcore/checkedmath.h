// SPDX-License-Identifier: MIT
// The program's arithmetic in extended precision, checked for faults.
//
// Each operation is rounded once to nearest. Right after it the exception
// flags are tested (the x87 status word, or the flags the portable type
// reports): an invalid operation throws EInvalidOp, an overflow
// EOverflow and a division by zero EDivByZero, before any later step runs,
// and the unit is back in the program's mode with every flag clear.
// Underflow and inexact results never throw: a result too small for its type
// becomes a denormal value or zero.
//
// A caller computes step by step through these functions, so that the compiler
// can neither fuse nor reorder the steps.
#pragma once

#include "appcore/extended.h"

namespace checked {

using appcore::Extended;

Extended Add(Extended a, Extended b);
Extended Sub(Extended a, Extended b);
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);
Extended Sqrt(Extended a);

// Rounds an extended value to double, as a store into a double variable does.
// A finite value beyond the double range throws EOverflow.
double StoreDouble(Extended a);

}  // namespace checked
