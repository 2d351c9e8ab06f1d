// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Has a screen reader speak a text at the moment the program chooses, without
// showing anything: an object of the accessibility tree in the role of a
// notification, which reports itself shown each time it announces, with the
// text as its name. It draws nothing and takes no room, no keys and no focus;
// it is not among its window's accessible children, so reviewing the window
// meets the text only where the window shows it.
class Announcer : public QObject {
public:
    // place: the widget that shows what is announced; the notification reports
    // its place on the screen. Its window is the notification's parent.
    explicit Announcer(QWidget* place);

    // Speaks text, also when it is the text announced last.
    void announce(const QString& text);

    QString text() const { return m_text; }
    QWidget* place() const { return m_place; }

private:
    QPointer<QWidget> m_place;
    QString m_text;
};
