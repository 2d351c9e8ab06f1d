// SPDX-License-Identifier: MIT
#include "unit1/qt/controls/tbutton.h"

#include "unit1/qt/controls/enterkey.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// The keypad's Enter and arrows carry the keypad flag; that is no modifier
// the user holds.
bool withoutModifiers(const QKeyEvent* event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

void TButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    setDefault(true);
}

void TButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    setDefault(false);
    m_enterPressed = false;
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // QPushButton would click a default button on the press, and again on
    // every repeat: the press is only noted here, the release clicks.
    if (isEnterKey(event)) {
        if (!event->isAutoRepeat())
            m_enterPressed = withoutModifiers(event);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // QAbstractButton would move the focus whatever modifiers are held.
        if (withoutModifiers(event))
            focusNextPrevChild(event->key() == Qt::Key_Right || event->key() == Qt::Key_Down);
        else
            event->ignore();
        return;
    default:
        QPushButton::keyPressEvent(event);
        return;
    }
}

void TButton::keyReleaseEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        event->accept();
        if (event->isAutoRepeat())
            return;
        const bool pressedHere = m_enterPressed;
        m_enterPressed = false;
        if (pressedHere && withoutModifiers(event) && isEnabled() && isVisible())
            click();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}
