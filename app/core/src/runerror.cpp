// SPDX-License-Identifier: MIT
#include "appcore/runerror.h"

#include "appcore/exceptions.h"
#include "appcore/fpmode.h"

namespace appcore {

// Throws the exception that matches the error code, after setting the floating-point mode again;
// it never returns, and unlisted values end in EInvalidOp.
void RunErrorToExcept(RunError error)
{
    SetFloatingPointMode();
    switch (error) {
    case RunError::DivByZero:
        throw EDivByZero();
    case RunError::Overflow:
        throw EOverflow();
    case RunError::InvalidOp:
        break;
    }
    throw EInvalidOp();
}

}  // namespace appcore
