// SPDX-License-Identifier: MIT
// The calculator as a user starts it: the real executable on the X server,
// typed into with keys, its result line compared with the text the window
// would show, its error box answered, its window closed.
#include "desktopdriver.h"

#include "unit1/qt/tform1.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

const QString kProgram = QStringLiteral(PYTAGORAS_PATH);
const QString kWindowTitle = QStringLiteral("Pytagorova Veta Dorvan");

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
    if (!QTest::qWaitForWindowExposed(&form))
        return {};
    const QRect area(form.Label4->pos(), QSize(form.width() - form.Label4->x(), form.Label4->height()));
    return form.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage resultLineOfWindow(const QString& window, const QRect& area)
{
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window.toULongLong());
    return shot.copy(area).toImage().convertToFormat(QImage::Format_RGB32);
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
        QTest::newRow("decimal comma") << "sk_SK.UTF-8" << "Prepona je dlhá: 5,00" << "Prepona je dlhá: 5.00";
        QTest::newRow("decimal point") << "en_US.UTF-8" << "Prepona je dlhá: 5.00" << "Prepona je dlhá: 5,00";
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
        const QString window = waitForWindow(kWindowTitle);
        QVERIFY2(!window.isEmpty(), "the window appears");
        // The focus starts in the first field; the compute button is the
        // fourth stop, pressed with Space.
        pressKeys(window, {"3", "Tab", "4", "Tab", "0", "Tab", "space"});
        // The keys reach the program through the server; a slow run paints
        // the result later, so look until it shows or five seconds pass.
        QImage shown;
        QDeadlineTimer deadline(5000);
        do {
            QTest::qWait(100);
            shown = resultLineOfWindow(window, QRect(QPoint(8, 272), wanted.size()));
        } while (shown != wanted && !deadline.hasExpired());
        QVERIFY2(shown == wanted, "the result line shows the expected text");

        pressKeys(window, {"alt+F4"});
        QCOMPARE(program.exitCode(), 0);
    }

    void cancelInTheErrorBoxEndsWithZero()
    {
        RunningProgram program = startInLocale(QStringLiteral("sk_SK.UTF-8"));
        const QString window = waitForWindow(kWindowTitle);
        QVERIFY(!window.isEmpty());
        pressKeys(window, {"x", "Tab", "4", "Tab", "0", "Tab", "Return"});
        const QString box = waitForWindow(QStringLiteral("pytagoras"));
        QVERIFY2(!box.isEmpty(), "the error box, titled with the program's name, appears");
        pressKeys(box, {"Escape"});
        QCOMPARE(program.exitCode(), 0);
    }

    void closingTheWindowEndsWithZero()
    {
        RunningProgram program = startInLocale(QStringLiteral("sk_SK.UTF-8"));
        const QString window = waitForWindow(kWindowTitle);
        QVERIFY(!window.isEmpty());
        // The application icon reaches the window manager once the window is up.
        QTRY_VERIFY(desktop::windowProperty(window, QStringLiteral("_NET_WM_ICON")).startsWith("_NET_WM_ICON(CARDINAL)"));
        pressKeys(window, {"alt+F4"});
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(Program)
#include "tst_program.moc"
