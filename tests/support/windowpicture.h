// SPDX-License-Identifier: MIT
// Another process's window as the X server shows it, looked at until it shows
// what a user waits for: the window painted, a result written.
#pragma once

#include "patience.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <functional>

namespace desktop {

// The window's client area in the server's pixels; null when the window is gone.
inline QImage windowPicture(const QString& window)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.toULongLong())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The window's picture once shows(picture) holds; null when it did not come
// to that in time.
inline QImage waitForPicture(const QString& window, const std::function<bool(const QImage&)>& shows)
{
    const QDeadlineTimer deadline(kPatienceMs);
    do {
        const QImage picture = windowPicture(window);
        if (!picture.isNull() && shows(picture))
            return picture;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return {};
}

}  // namespace desktop
