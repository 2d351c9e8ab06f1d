// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/tedit.h"

#include "unit1/win32/controls/accessibletext.h"
#include "unit1/win32/controls/focusring.h"
#include "unit1/win32/controls/subclass.h"

#include "appshell/dpi.h"
#include "appshell/scopedwin.h"

#include "appcore/utf16.h"

#include <array>
#include <vector>

namespace controls {

// Creates a single-line edit field that selects its whole text on entry, on Ctrl+A and when Enter
// is released, and sizes it by its font. Create sets the control up and subclasses it last, so
// later messages pass through HandleMessage. Two flags, m_focusedByMouse and m_selectedOnEntry,
// carry the state of an entry by mouse from button down through focus to button up. The definition
// is kept by pointer for Place, and both it and this object must outlive the window.
void TEdit::Create(HWND parent, const unit1::ControlDefinition& definition, AccessibleTexts& accessibleTexts, UINT dpi,
                   HFONT font)
{
    m_definition = &definition;
    m_window = CreateChild(parent, L"EDIT", L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, -1,
                           placeAt(parent, dpi, font));
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // No length limit (the system's default is 32767 characters).
    SendMessageW(m_window, EM_SETLIMITTEXT, 0, 0);
    // The caption beside the field is not linked to it: the field says its
    // name itself.
    accessibleTexts.Set(m_window, definition.accessibleName, definition.accessibleDescription);
    Subclass(m_window, this);
}

std::string TEdit::Text() const
{
    // A short text in one message; a press reads the fields five times, and
    // under Wine each message through the subclass costs a trip to the
    // server.
    std::array<wchar_t, 256> shortText;
    const int shortLength = GetWindowTextW(m_window, shortText.data(), static_cast<int>(shortText.size()));
    // A result of 255 fills the array and may be a longer text cut off, so at most 254 characters
    // are taken from it; anything longer is read again below with its length asked first.
    if (shortLength >= 0 && static_cast<std::size_t>(shortLength) + 1 < shortText.size())
        return appcore::ToUtf8(std::wstring_view(shortText.data(), static_cast<std::size_t>(shortLength)));
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(m_window)) + 1);
    const int length = GetWindowTextW(m_window, text.data(), static_cast<int>(text.size()));
    return appcore::ToUtf8(std::wstring_view(text.data(), static_cast<std::size_t>(length)));
}

void TEdit::Clear()
{
    SetWindowTextW(m_window, L"");
    // Drops the undo record, so Undo cannot bring the cleared text back.
    SendMessageW(m_window, EM_EMPTYUNDOBUFFER, 0, 0);
}

void TEdit::Place(UINT dpi, HFONT font)
{
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveTo(m_window, placeAt(GetParent(m_window), dpi, font));
}

RECT TEdit::placeAt(HWND parent, UINT dpi, HFONT font) const
{
    SIZE text{};
    {
        // The parent's device context is used because Create calls this before the field exists.
        // The inner block ends the font's selection first and the device context second, in
        // reverse order of declaration.
        const ScopedWindowDc dc(parent);
        const ScopedSelectObject selected(dc.get(), font);
        GetTextExtentPoint32W(dc.get(), L"Fj", 2, &text);
    }
    // The definition's height gives way to the font's.
    RECT place = PlaceAtDpi(m_definition->bounds, dpi);
    // Just the height of the measured text is used. A text height of 13 at 96 DPI gives a field 21
    // pixels high; at 144 DPI the addition is 12.
    place.bottom = place.top + text.cy + dpi::Scale(8, dpi);
    return place;
}

void TEdit::selectAll()
{
    SendMessageW(m_window, EM_SETSEL, 0, -1);
}

LRESULT TEdit::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // Has to be set before the message is passed on: the control takes the focus while
        // handling the button press, so WM_SETFOCUS arrives inside PassOn and reads this flag.
        m_focusedByMouse = GetFocus() != window;
        return PassOn(window, message, wParam, lParam);
    case WM_SETFOCUS: {
        const LRESULT result = PassOn(window, message, wParam, lParam);
        // On entry by mouse the selection waits for the button's release, since the click still
        // being handled places the caret and would undo it.
        if (!m_focusedByMouse) {
            selectAll();
            m_selectedOnEntry = true;
        }
        return result;
    }
    case WM_LBUTTONUP: {
        const LRESULT result = PassOn(window, message, wParam, lParam);
        // This holds for the click that brought the focus, provided the focus is still here. A
        // click in a field already focused leaves the flag false, so the caret stays where the
        // user put it.
        if (m_focusedByMouse && !m_selectedOnEntry && GetFocus() == window) {
            selectAll();
            m_selectedOnEntry = true;
        }
        m_focusedByMouse = false;
        return result;
    }
    case WM_KILLFOCUS:
        m_selectedOnEntry = false;
        m_focusedByMouse = false;
        return PassOn(window, message, wParam, lParam);
    case WM_KEYDOWN:
        // Alt must be up, because AltGr reports Control and Alt together and may type a character.
        // Shift is masked out, so Ctrl+Shift+A selects as well.
        if (wParam == 'A' && (HeldModifiers() & (Modifier::Control | Modifier::Alt)) == Modifier::Control) {
            selectAll();
            return 0;
        }
        if (wParam == VK_RETURN)
            return 0;
        return PassOn(window, message, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_RETURN) {
            // No press is remembered here, unlike in TButton: an Enter pressed elsewhere and
            // released in this field selects the text too.
            selectAll();
            return 0;
        }
        return PassOn(window, message, wParam, lParam);
    case WM_CHAR:
        // Enter (CR, or LF with Ctrl) and Ctrl+A (0x01) type nothing.
        if (wParam == L'\r' || wParam == L'\n' || wParam == 0x01)
            return 0;
        return PassOn(window, message, wParam, lParam);
    default:
        return PassOn(window, message, wParam, lParam);
    }
}

}  // namespace controls
