// SPDX-License-Identifier: MIT
// The calculator as a user starts it: the real executable on the X server,
// typed into with keys, its result line compared with the text the window
// would show, its error box answered, its window closed.
#include "desktopdriver.h"
#include "windowpicture.h"

#include "unit1/qt/tform1.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

const QString kProgram = QStringLiteral(PYTAGORAS_PATH);
const QString kWindowTitle = QStringLiteral("Pytagorova Veta Dorvan");
const QRgb kSkyBlue = qRgb(166, 202, 240);

using desktop::pressKeys;
using desktop::RunningProgram;
using desktop::waitForWindow;

RunningProgram startInLocale(const QString& locale)
{
    return RunningProgram(kProgram, {}, {{QStringLiteral("LC_ALL"), locale}});
}

// The result line's area of a window showing caption, rendered by this test
// process from the same window definition.
QImage resultLineShowing(const QString& caption)
{
    TForm1 form;
    form.Label4->SetCaption(caption.toStdString());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form, desktop::kPatienceMs))
        return {};
    const QRect area(form.Label4->pos(), QSize(form.width() - form.Label4->x(), form.Label4->height()));
    return form.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// The program's main window once the server shows it at its size and it has
// painted (Qt hands the server the whole window at once: when its far corner
// shows the background, all of it is there); empty when it did not come to
// that in time.
QString shownMainWindow()
{
    const QString window = waitForWindow(kWindowTitle, QSize(480, 353));
    if (window.isEmpty())
        return {};
    const QImage painted = desktop::waitForPicture(
        window, [](const QImage& shown) { return shown.pixel(shown.width() - 1, shown.height() - 1) == kSkyBlue; });
    return painted.isNull() ? QString() : window;
}

}  // namespace

class Program : public QObject {
    Q_OBJECT

private slots:
    void showsTheResultInTheLocaleItStartedIn_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("other");
        QTest::newRow("decimal comma") << "sk_SK.UTF-8"
                                       << "Prepona je dlhá: 5,00"
                                       << "Prepona je dlhá: 5.00";
        QTest::newRow("decimal point") << "en_US.UTF-8"
                                       << "Prepona je dlhá: 5.00"
                                       << "Prepona je dlhá: 5,00";
    }

    void showsTheResultInTheLocaleItStartedIn()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QFETCH(QString, other);
        const QImage wanted = resultLineShowing(expected);
        const QImage unwanted = resultLineShowing(other);
        QVERIFY(!wanted.isNull());
        QVERIFY(wanted != unwanted);

        RunningProgram program = startInLocale(locale);
        const QString window = shownMainWindow();
        QVERIFY2(!window.isEmpty(), "the window shows, painted");
        // The focus starts in the first field; the compute button is the
        // fourth stop, pressed with Space.
        QVERIFY2(pressKeys(window, {"3", "Tab", "4", "Tab", "0", "Tab", "space"}), "the window takes the keys");
        // The keys reach the program through the server; a slow run paints
        // the result later.
        const QRect resultLine(QPoint(8, 272), wanted.size());
        const QImage shown =
            desktop::waitForPicture(window, [&](const QImage& picture) { return picture.copy(resultLine) == wanted; });
        QVERIFY2(!shown.isNull(), "the result line shows the expected text");

        QVERIFY2(pressKeys(window, {"alt+F4"}), "the window takes the keys");
        QCOMPARE(program.exitCode(), 0);
    }

    void cancelInTheErrorBoxEndsWithZero()
    {
        RunningProgram program = startInLocale(QStringLiteral("sk_SK.UTF-8"));
        const QString window = shownMainWindow();
        QVERIFY2(!window.isEmpty(), "the window shows, painted");
        QVERIFY2(pressKeys(window, {"x", "Tab", "4", "Tab", "0", "Tab", "Return"}), "the window takes the keys");
        const QString box = waitForWindow(QStringLiteral("pytagoras"));
        QVERIFY2(!box.isEmpty(), "the error box, titled with the program's name, appears");
        QVERIFY2(pressKeys(box, {"Escape"}), "the error box takes the keys");
        QCOMPARE(program.exitCode(), 0);
    }

    void closingTheWindowEndsWithZero()
    {
        RunningProgram program = startInLocale(QStringLiteral("sk_SK.UTF-8"));
        const QString window = shownMainWindow();
        QVERIFY2(!window.isEmpty(), "the window shows, painted");
        // The application icon reaches the window manager once the window is up.
        QTRY_VERIFY2_WITH_TIMEOUT(
            desktop::windowProperty(window, QStringLiteral("_NET_WM_ICON")).startsWith("_NET_WM_ICON(CARDINAL)"),
            "the window manager has the application icon", desktop::kPatienceMs);
        QVERIFY2(pressKeys(window, {"alt+F4"}), "the window takes the keys");
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(Program)
#include "tst_program.moc"
