// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class QWidget;

namespace MessageBoxFlags {
inline constexpr unsigned Ok = 0x00;
inline constexpr unsigned OkCancel = 0x01;
inline constexpr unsigned IconError = 0x10;
}  // namespace MessageBoxFlags

namespace MessageBoxResult {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace MessageBoxResult

// Shows a modal message box over owner and waits for the user's choice.
// Each carriage return of the text is a line break; the text is plain, never
// markup. Returns MessageBoxResult::Ok or MessageBoxResult::Cancel (Escape
// and the box's close button choose Cancel when there is a Cancel button).
int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags);
