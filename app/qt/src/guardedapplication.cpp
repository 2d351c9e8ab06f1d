// SPDX-License-Identifier: MIT
#include "guardedapplication.h"

#include "appshell/tapplication.h"

#include <QInputEvent>

// Hands events to Qt, but swallows input once the program is terminated, and turns an escaping
// exception into a HandleException call and an unhandled event.
bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    if (Application && Application->Terminated() && dynamic_cast<QInputEvent*>(event))
        return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application->HandleException(nullptr);
        return false;
    }
}
