// SPDX-License-Identifier: MIT
// The flags and results of the message box, the same in every front end.
#pragma once

namespace MessageBoxFlags {
inline constexpr unsigned Ok = 0x00;
inline constexpr unsigned OkCancel = 0x01;
inline constexpr unsigned IconError = 0x10;
}  // namespace MessageBoxFlags

namespace MessageBoxResult {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace MessageBoxResult
