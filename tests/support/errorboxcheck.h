// SPDX-License-Identifier: MIT
// The error box as its user meets it: the picture the X server shows of it,
// the text a screen reader reads from it, and a mouse click through the X
// server on one of its buttons.
#pragma once

#include "desktopdriver.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWidget>

namespace errorbox {

// The box while it is open, else null.
inline QDialog* openBox()
{
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return box && box->objectName() == QLatin1String("ErrorBox") ? box : nullptr;
}

inline QWidget* part(QDialog* box, const char* name)
{
    return box->findChild<QWidget*>(QLatin1String(name));
}

// The texts of the box as a screen reader finds them: every static text in
// the box's accessible tree, in tree order.
inline QStringList readAloud(QAccessibleInterface* iface)
{
    QStringList texts;
    if (!iface)
        return texts;
    if (iface->role() == QAccessible::StaticText && !iface->text(QAccessible::Name).isEmpty())
        texts << iface->text(QAccessible::Name);
    for (int i = 0; i < iface->childCount(); ++i)
        texts << readAloud(iface->child(i));
    return texts;
}

inline QString textForScreenReader(QDialog* box)
{
    return readAloud(QAccessible::queryAccessibleInterface(box)).join(QLatin1Char('\n'));
}

// The first static text in the box's accessible tree that offers its text
// line by line, as a screen reader reads a long text; null when none does.
inline QAccessibleInterface* lineByLineText(QAccessibleInterface* iface)
{
    if (!iface)
        return nullptr;
    if (iface->role() == QAccessible::StaticText && iface->textInterface())
        return iface;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* found = lineByLineText(iface->child(i)))
            return found;
    }
    return nullptr;
}

// The lines as the text interface reports them, each with the spaces and
// the line break that end it.
inline QStringList shownLines(QAccessibleTextInterface* text)
{
    QStringList lines;
    int offset = 0;
    while (offset < text->characterCount()) {
        int start = -1, end = -1;
        lines << text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        if (start != offset || end <= offset)
            break;  // lines that do not follow one another end the list
        offset = end;
    }
    return lines;
}

// The box's window as the X server shows it: the window's own grab, in
// device pixels.
inline QImage picture(QDialog* box)
{
    return box->screen()->grabWindow(box->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Saves the picture under $PYTAGORAS_SHOT_DIR, when set, to look at.
inline void keepPicture(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("PYTAGORAS_SHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// What of the box a user cannot see: the box off the screen, or one of the
// named parts outside the box's window or not drawn where it lies. Empty
// when all of it shows.
inline QString whatIsNotShown(QDialog* box, const QImage& shown, const QStringList& parts)
{
    QStringList problems;
    const QRect screen = box->screen()->geometry();
    if (!screen.contains(box->frameGeometry()))
        problems << QStringLiteral("box %1,%2 %3x%4 runs off the screen")
                        .arg(box->frameGeometry().x())
                        .arg(box->frameGeometry().y())
                        .arg(box->frameGeometry().width())
                        .arg(box->frameGeometry().height());
    const qreal ratio = box->devicePixelRatioF();
    const QRect window(QPoint(0, 0), shown.size());
    for (const QString& name : parts) {
        QWidget* widget = box->findChild<QWidget*>(name);
        if (!widget || !widget->isVisible()) {
            problems << name + QStringLiteral(" missing");
            continue;
        }
        const QRect inBox(widget->mapTo(box, QPoint(0, 0)), widget->size());
        const QRect onScreen(inBox.topLeft() * ratio, inBox.size() * ratio);
        if (!QRect(QPoint(0, 0), box->size()).contains(inBox) || !window.contains(onScreen)) {
            problems << name + QStringLiteral(" lies outside the box");
            continue;
        }
        const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.copy(onScreen) != drawn.scaled(onScreen.size()))
            problems << name + QStringLiteral(" is not drawn where it lies");
    }
    return problems.join(QStringLiteral("; "));
}

// Waits until the box shows all of parts, then returns what still does not
// show (empty when all does) and the picture. The window manager frames and
// places the box some time after it maps, later still on a loaded machine or
// in a sanitizer build; what counts is what the user sees once it has.
inline QString waitUntilShown(QDialog* box, const QStringList& parts, QImage* shown)
{
    QString problems;
    const QDeadlineTimer deadline(desktop::kPatienceMs);
    do {
        *shown = picture(box);
        problems = whatIsNotShown(box, *shown, parts);
        if (problems.isEmpty())
            break;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return problems;
}

// Moves the pointer to the middle of widget and clicks there through the X
// server, as a user's mouse does, once the widget knows the pointer is over
// it (a button shows that it is). Empty when it clicked, else why it did not.
[[nodiscard]] inline QString clickWithTheMouse(QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    const QPointF centre = QPointF(widget->mapToGlobal(widget->rect().center())) * ratio;
    const QPointF corner = QPointF(widget->window()->mapToGlobal(QPoint(1, 1))) * ratio;
    // From the box's corner, as a hand brings the pointer in: a new box may
    // have come up under a pointer that has not moved since.
    desktop::xdotool({"mousemove", "--sync", QString::number(qRound(corner.x())), QString::number(qRound(corner.y()))});
    if (!QTest::qWaitFor([widget] { return widget->window()->underMouse() && !widget->underMouse(); },
                         desktop::kPatienceMs))
        return widget->objectName() + QStringLiteral(": the pointer did not come into its window's corner");
    desktop::xdotool({"mousemove", "--sync", QString::number(qRound(centre.x())), QString::number(qRound(centre.y()))});
    if (!QTest::qWaitFor([widget] { return widget->underMouse(); }, desktop::kPatienceMs))
        return widget->objectName() + QStringLiteral(": the pointer did not come over it");
    desktop::xdotool({"click", "1"});
    return {};
}

// The platform's error icon as the box draws it.
inline QImage errorIcon(QDialog* box)
{
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    return box->style()
        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
        .pixmap(QSize(size, size), box->devicePixelRatioF())
        .toImage();
}

}  // namespace errorbox
