// SPDX-License-Identifier: MIT
#include "unit1/qt/controls/tedit.h"

#include "unit1/qt/controls/enterkey.h"

#include "appcore/freedmemory.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

std::string TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::Clear()
{
    // Setting the text drops the undo history, as setting a field's text
    // from the program should; clear() would instead record every removed
    // character in it. Once a large text is gone, the memory its layout took
    // goes back to the system. (Qt keeps the history's own capacity, about 16
    // bytes per character of the longest text ever pasted or typed.)
    const bool large = text().size() >= appcore::kLargeTextLength;
    setText(QString());
    if (large)
        appcore::ReturnFreedMemory();
}

void TEdit::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // The height follows the field's font: the text "Fj" plus 8 pixels.
        resize(width(), QFontMetrics(font()).size(0, QStringLiteral("Fj")).height() + 8);
    }
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        // Which button it was shows in the press that follows.
        m_focusedByMouse = true;
        break;
    case Qt::PopupFocusReason:
        // Back from the field's own context menu: the focus never left.
        break;
    default:
        selectOnEntry();
        break;
    }
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        m_selectedOnEntry = false;
        m_focusedByMouse = false;
    }
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (m_focusedByMouse) {
        m_focusedByMouse = false;
        // Only a left press leaves the selection to the release.
        if (event->button() != Qt::LeftButton)
            selectOnEntry();
    }
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !m_selectedOnEntry && hasFocus())
        selectOnEntry();
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    // QLineEdit passes Enter on to its parent; here it ends in the field.
    if (isEnterKey(event))
        event->accept();
}

void TEdit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    if (isEnterKey(event) && !event->isAutoRepeat()) {
        selectAll();
        event->accept();
    }
}

void TEdit::selectOnEntry()
{
    selectAll();
    m_selectedOnEntry = true;
}
