// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyEvent>

// The main keyboard's Return and the keypad's Enter: both are the Enter key
// to the fields and the buttons.
inline bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
