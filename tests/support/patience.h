// SPDX-License-Identifier: MIT
// How long a window test waits for the desktop (the X server, the window
// manager, another process) to reach the state it checks. Generous: a loaded
// machine or a sanitizer build is many times slower than a quiet one, and a
// state that comes sooner ends the wait at once.
#pragma once

namespace desktop {

inline constexpr int kPatienceMs = 30000;

}  // namespace desktop
