// SPDX-License-Identifier: MIT
// What the application object needs of a window it owns.
#pragma once

#include <windows.h>

class TForm {
public:
    TForm() = default;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm() = default;

    // The native window; it exists from the end of the constructor on.
    virtual HWND Handle() const noexcept = 0;

    // Shows the window in its normal state and gives the focus to its first
    // control.
    virtual void Show() = 0;

    // The window's keyboard interface, before the message is translated and
    // dispatched: true when the message was handled and goes no further.
    virtual bool PreTranslateMessage(const MSG& message) = 0;
};
