// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/tbutton.h"

#include "unit1/win32/controls/subclass.h"

#include "appshell/dpi.h"

#include "appcore/utf16.h"

namespace controls {

// Turns a system push button into one that is the default button while focused, is pressed by
// releasing Enter, and moves the focus on arrow keys. Create makes the control and then subclasses
// it, after which its messages arrive in HandleMessage, and what is not handled there goes on
// through PassOn. m_enterPressed links an Enter press to its release. The definition, the focus
// ring and this object are held by pointer, so they must outlive the window.
void TButton::Create(HWND parent, const unit1::ControlDefinition& definition, FocusRing& focusRing, UINT dpi,
                     HFONT font)
{
    m_definition = &definition;
    m_focusRing = &focusRing;
    // Neither button is the window's default button until it has the focus.
    m_window = CreateChild(parent, L"BUTTON", appcore::ToUtf16(definition.text).c_str(), BS_PUSHBUTTON | WS_TABSTOP, 0,
                           -1, PlaceAtDpi(definition.bounds, dpi));
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Subclass(m_window, this);
}

void TButton::Place(UINT dpi, HFONT font)
{
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveTo(m_window, PlaceAtDpi(m_definition->bounds, dpi));
}

void TButton::click()
{
    // Create gives the control the id -1, which arrives as 0xFFFF in the low word, so the parent
    // has to tell buttons apart by the handle in lParam.
    const int id = GetDlgCtrlID(m_window);
    SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_window));
}

LRESULT TButton::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT result = PassOn(window, message, wParam, lParam);
        SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return result;
    }
    case WM_KILLFOCUS:
        // Forgets a pending Enter: if the focus leaves while the key is down, releasing it after
        // coming back presses nothing.
        m_enterPressed = false;
        SendMessageW(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        return PassOn(window, message, wParam, lParam);
    case WM_KEYDOWN:
        if (HeldModifiers() != 0)
            return PassOn(window, message, wParam, lParam);
        switch (wParam) {
        case VK_RETURN:
            // Key repeat merely sets the flag again, so holding Enter still gives a single press.
            m_enterPressed = true;
            return 0;
        case VK_LEFT:
        case VK_UP:
            m_focusRing->MoveFocus(window, false);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            m_focusRing->MoveFocus(window, true);
            return 0;
        default:
            return PassOn(window, message, wParam, lParam);
        }
    case WM_KEYUP:
        if (wParam == VK_RETURN) {
            // Only the release of a press that came here with no modifier.
            const bool press = m_enterPressed && HeldModifiers() == 0;
            // Cleared before click(), which sends its message synchronously: whatever the parent
            // does inside it finds no press pending.
            m_enterPressed = false;
            if (press && IsWindowEnabled(window) && IsWindowVisible(window))
                click();
            return 0;
        }
        return PassOn(window, message, wParam, lParam);
    case WM_CHAR:
        if (wParam == L'\r' || wParam == L'\n')
            return 0;
        return PassOn(window, message, wParam, lParam);
    default:
        return PassOn(window, message, wParam, lParam);
    }
}

}  // namespace controls
