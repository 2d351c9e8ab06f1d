// SPDX-License-Identifier: MIT
#pragma once

#include "appcore/messageboxflags.h"

#include <string>

class QWidget;

// Shows a modal message box over owner and waits for the user's choice.
// Each carriage return of the text is a line break; the text is plain, never
// markup. Returns MessageBoxResult::Ok or MessageBoxResult::Cancel (Escape
// and the box's close button choose Cancel when there is a Cancel button).
int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags);
