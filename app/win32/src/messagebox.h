// SPDX-License-Identifier: MIT
#pragma once

#include "appcore/messageboxflags.h"

#include <windows.h>

#include <string>

// Shows a modal message box over owner and waits for the user's choice: the
// system's task dialog, or, for a text that would not fit it on the screen
// (or where there is no task dialog), a box of our own whose text scrolls.
// Each carriage return of the text is a line break; the text is plain.
// Returns MessageBoxResult::Ok or MessageBoxResult::Cancel (Escape and the
// box's close button choose Cancel when there is a Cancel button).
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags);
