// SPDX-License-Identifier: MIT
// Turns a processor fault into the program's error object.
#pragma once

namespace appcore {

// The run-time error numbers of the floating-point faults.
enum class RunError {
    DivByZero = 200,
    Overflow = 205,
    InvalidOp = 207,
};

// Resets the floating-point unit to the program's mode and throws the error
// class that belongs to the run-time error: EDivByZero, EOverflow or EInvalidOp.
[[noreturn]] void RunErrorToExcept(RunError error);

}  // namespace appcore
