// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

// A modal box of our own for a text the task dialog cannot show whole: the
// error icon, the text in a read-only field that breaks its lines itself
// and scrolls when it is taller than the screen, and the buttons "&OK" (the
// default) and "Cancel", always on the screen, the box placed over owner.
// text has CR LF breaks.
// Returns MessageBoxResult::Ok or MessageBoxResult::Cancel; Escape and the
// close button choose Cancel.
int ShowScrollingMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags);
