// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

#include <string>

// A single-line field that selects its whole text on entry (AutoSelect):
// on focus by keyboard or at activation at once, on focus by a left click
// when the button is released. Enter selects the whole text too and goes no
// further, so it never reaches a button.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    // The field's contents as UTF-8.
    std::string Text() const;
    // Empties the field and drops its undo history.
    void Clear();

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void selectOnEntry();

    bool m_shown = false;
    bool m_selectedOnEntry = false;
    bool m_focusedByMouse = false;
};
