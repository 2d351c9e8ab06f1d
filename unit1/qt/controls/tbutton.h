// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

// A push button that is the window's default button while it has the focus:
// it shows the default look then, and Enter pressed and released on it
// presses it once, on the release. The arrow keys move the focus through the
// window's tab order.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool m_enterPressed = false;
};
