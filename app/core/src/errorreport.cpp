// SPDX-License-Identifier: MIT
#include "appcore/errorreport.h"

#include "appcore/exceptions.h"

#include <cstdint>
#include <cstdio>

namespace appcore {

// Sorts a caught exception by rethrowing it, yielding a class name, message and any back trace,
// and writes an error's first line and trace addresses to the debug log.
CaughtError DescribeError(const std::exception_ptr& error)
{
    try {
        // The pointer must not be null: rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return {e.ClassName(), e.Message(), e.BackTrace()};
    } catch (const std::exception& e) {
        return {"std::exception", e.what(), {}};
    } catch (...) {
        return {"unknown", "Unknown error", {}};
    }
}

void LogError(DebugLog& log, std::string_view firstLine, std::span<void* const> backTrace)
{
    log.WriteLine(firstLine);
    log.WriteLine("  Stack trace:");
    for (void* address : backTrace) {
        char line[32];
        // Address 0x401000 gives "$0000000000401000" after two blanks: 19 characters and the NUL,
        // within the 32 bytes.
        std::snprintf(line, sizeof line, "  $%016llx",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
        log.WriteLine(line);
    }
}

}  // namespace appcore
