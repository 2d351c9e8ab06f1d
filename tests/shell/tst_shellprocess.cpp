// SPDX-License-Identifier: MIT
// The shell seen from outside, as a user meets it: a real process on the X
// server, its real error box found by its title and answered with keys.
#include "desktopdriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kProbe = QStringLiteral(SHELL_PROBE_PATH);

using desktop::pressKeys;
using desktop::waitForWindow;

// The probe program, told by its environment how to fail.
struct Probe : desktop::RunningProgram {
    explicit Probe(const QString& mode, const QStringList& arguments = {}, const QString& executable = kProbe,
                   const QString& message = QStringLiteral("probe failure"))
        : RunningProgram(executable, arguments,
                         {{QStringLiteral("PROBE_MODE"), mode}, {QStringLiteral("PROBE_MESSAGE"), message}})
    {
    }
};

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class ShellProcess : public QObject {
    Q_OBJECT

private slots:
    void cancelEndsTheProgramWithExitCodeZero_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("Escape") << QStringList{"Escape"};
        QTest::newRow("Alt+F4 closes the box") << QStringList{"alt+F4"};
        QTest::newRow("Tab to Cancel, Space") << QStringList{"Tab", "space"};
    }

    void cancelEndsTheProgramWithExitCodeZero()
    {
        QFETCH(QStringList, keys);
        Probe probe(QStringLiteral("click"));
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY2(!box.isEmpty(), "the error box, titled with the executable's name, appears");
        pressKeys(box, keys);
        QCOMPARE(probe.exitCode(), 0);
    }

    void okGoesOnAndClosingTheWindowEndsWithZero()
    {
        Probe probe(QStringLiteral("click"));
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY(!box.isEmpty());
        pressKeys(box, {"Return"});
        QTest::qWait(1000);
        QVERIFY2(probe.running(), "OK lets the program go on");
        const QString mainWindow = waitForWindow(QStringLiteral("Probe form"));
        QVERIFY(!mainWindow.isEmpty());
        pressKeys(mainWindow, {"alt+F4"});
        QCOMPARE(probe.exitCode(), 0);
    }

    void secondErrorWhileTheBoxIsOpenEndsWithZero()
    {
        QTemporaryDir directory;
        const QString log = directory.filePath(QStringLiteral("probe.log"));
        Probe probe(QStringLiteral("second"), {"--debug-log=" + log});
        QVERIFY(!waitForWindow(QStringLiteral("shell_probe")).isEmpty());
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(readAll(log).contains(QStringLiteral(
                     "TApplication.HandleException: there was another exception during showing the first exception\n")),
                 qPrintable(readAll(log)));
    }

    void errorDuringStartUp_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("OK: the uncaught error's exit code") << "Return" << 217;
        QTest::newRow("Cancel: ends at once") << "Escape" << 0;
    }

    void errorDuringStartUp()
    {
        QFETCH(QString, key);
        QFETCH(int, exitCode);
        Probe probe(QStringLiteral("startup"));
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY(!box.isEmpty());
        pressKeys(box, {key});
        QCOMPARE(probe.exitCode(), exitCode);
    }

    void boxTitleFollowsTheExecutableName()
    {
        QTemporaryDir directory;
        const QString copy = directory.filePath(QStringLiteral("tri.old"));
        QVERIFY(QFile::copy(kProbe, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(kProbe)));
        Probe probe(QStringLiteral("click"), {}, copy);
        const QString box = waitForWindow(QStringLiteral("tri"));
        QVERIFY2(!box.isEmpty(), "a copy named tri.old titles its box tri");
        pressKeys(box, {"Escape"});
        QCOMPARE(probe.exitCode(), 0);
    }

    void logNamedByArgumentOrVariable_data()
    {
        QTest::addColumn<bool>("byArgument");
        QTest::newRow("--debug-log=") << true;
        QTest::newRow("shell_probe_debuglog") << false;
    }

    void logNamedByArgumentOrVariable()
    {
        QFETCH(bool, byArgument);
        QTemporaryDir directory;
        const QString log = directory.filePath(QStringLiteral("errors.log"));
        QFile earlier(log);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier line\n");
        earlier.close();

        qputenv("shell_probe_debuglog", byArgument ? QByteArray() : log.toUtf8());
        Probe probe(QStringLiteral("click"), byArgument ? QStringList{"--debug-log=" + log} : QStringList{},
                    kProbe, QStringLiteral("\"5%\" is an invalid float"));
        qunsetenv("shell_probe_debuglog");
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY(!box.isEmpty());
        pressKeys(box, {"Escape"});
        QCOMPARE(probe.exitCode(), 0);

        const QStringList lines = readAll(log).split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n')));
        QCOMPARE(lines[0], QStringLiteral("earlier line"));
        QCOMPARE(lines[1], QStringLiteral("TApplication.HandleException \"5%\" is an invalid float"));
        QCOMPARE(lines[2], QStringLiteral("  Stack trace:"));
        QVERIFY2(lines[3].startsWith(QStringLiteral("  $")), "one line per back-trace address");
    }

    void noLogWhenItsDirectoryIsMissing()
    {
        QTemporaryDir directory;
        const QString missing = directory.filePath(QStringLiteral("missing"));
        Probe probe(QStringLiteral("click"), {"--debug-log=" + missing + "/errors.log"});
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY(!box.isEmpty());
        pressKeys(box, {"Escape"});
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY(!QDir(missing).exists());
    }
};

QTEST_GUILESS_MAIN(ShellProcess)
#include "tst_shellprocess.moc"
