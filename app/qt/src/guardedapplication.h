// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

// The Qt application with the shell's last line of error handling: an error
// that escapes the delivery of any event is reported here. Our own handlers
// catch theirs earlier (DeliverMessage); this catches what slips past.
// Once the program is ending, no further input event is delivered.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};
