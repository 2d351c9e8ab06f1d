// SPDX-License-Identifier: MIT
#pragma once

#include "unit1/windowdefinition.h"

#include <windows.h>

#include <string>

namespace controls {

class AccessibleTexts;

// A single-line field (the system's EDIT control) that selects its whole
// text on entry (AutoSelect): on focus by the keyboard or at first show at
// once, on focus by a left click when the button is released. Enter (on its
// release) and Ctrl+A select the whole text too; Enter goes no further, so it
// never reaches a button.
class TEdit {
public:
    // Created at its place for dpi, in font (see Place).
    void Create(HWND parent, const unit1::ControlDefinition& definition, AccessibleTexts& accessibleTexts, UINT dpi,
                HFONT font);
    HWND Handle() const noexcept { return m_window; }

    // The field's contents as UTF-8.
    std::string Text() const;
    // Empties the field and drops its undo history.
    void Clear();

    // Takes the font and the position for the window's DPI; the height is
    // that of "Fj" in the font plus 8 pixels (at 96 DPI).
    void Place(UINT dpi, HFONT font);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    RECT placeAt(HWND parent, UINT dpi, HFONT font) const;
    void selectAll();

    const unit1::ControlDefinition* m_definition = nullptr;
    HWND m_window = nullptr;
    bool m_selectedOnEntry = false;
    bool m_focusedByMouse = false;
};

}  // namespace controls
