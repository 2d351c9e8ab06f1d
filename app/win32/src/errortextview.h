// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

// A read-only view of a plain text of any length, as the error box shows it:
// wrapped at its spaces to the view's width (inside a word only where the
// word is wider than the view), painted only where lines are in sight, and
// scrolled with the scroll bar, the wheel and the arrow and page keys. Its
// window text is the text itself, and Ctrl+C copies it whole. The quoted
// text of an error message is drawn set apart for direction, line by line.
// The plain and rich edit controls break every line when they get their
// text, in time that grows with the square of a paragraph's length: minutes
// for 60 000 characters under Wine. This view sums cached character widths.
// Answers EM_GETLINECOUNT, EM_LINEINDEX, EM_GETRECT and EM_POSFROMCHAR as
// the edit control does, for tools that read it; to a screen reader it is
// read-only text whose value is the whole text.
namespace errortextview {

// Creates the view as a child of parent with the control id; text has CR LF
// line breaks. The view keeps its own copy; font must outlive it. Its lines
// are as high as the font's characters (tmHeight).
HWND Create(HWND parent, int id, const std::wstring& text, HFONT font);

}  // namespace errortextview
