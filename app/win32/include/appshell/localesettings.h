// SPDX-License-Identifier: MIT
#pragma once

// Reads the locale number settings at start-up, leaving the floating-point
// mode as it was whatever the system's locale code does to it.
void LoadLocaleSettings();
