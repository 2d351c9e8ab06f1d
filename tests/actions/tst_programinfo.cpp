// SPDX-License-Identifier: MIT
// The real executable asked for its usage or version: it answers on standard
// output and exits with 0, without a display to open a window on. Any other
// argument still starts the window, which without a display cannot open.
#include <QProcess>
#include <QTest>

namespace {

const QString kProgram = QStringLiteral(PYTAGORAS_PATH);

struct Outcome {
    QProcess::ExitStatus status;
    int exitCode;
    QString standardOutput;
};

// Started as from a terminal without any desktop session.
Outcome runWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "pytagoras_debuglog"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, arguments);
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
    }
    return {program.exitStatus(), program.exitCode(), QString::fromUtf8(program.readAllStandardOutput())};
}

}  // namespace

class ProgramInfo : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: pytagoras [--debug-log=FILE]";
        QTest::newRow("--version") << QStringList{"--version"} << "pytagoras " PYTAGORAS_VERSION;
        QTest::newRow("--help after the log's argument")
            << QStringList{"--debug-log=/nonexistent/pytagoras.log", "--help"} << "Usage: pytagoras [--debug-log=FILE]";
    }

    void answersWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const Outcome outcome = runWithoutDisplay(arguments);
        QCOMPARE(outcome.standardOutput.section(QLatin1Char('\n'), 0, 0), firstLine);
        QVERIFY(outcome.standardOutput.endsWith(QLatin1Char('\n')));
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, 0);
    }

    void helpNamesTheLogAndTheExitCodes()
    {
        const QString help = runWithoutDisplay({"--help"}).standardOutput;
        for (const char* part : {"--debug-log=FILE", "pytagoras_debuglog", "217", "--version"})
            QVERIFY2(help.contains(QLatin1String(part)), part);
    }

    // Qt cannot open the window there and ends the program.
    void otherArgumentsStillStartTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("--help with a value") << QStringList{"--help=1"};
        QTest::newRow("short -h") << QStringList{"-h"};
        QTest::newRow("a log file named --version") << QStringList{"--debug-log=--version"};
    }

    void otherArgumentsStillStartTheWindow()
    {
        QFETCH(QStringList, arguments);
        const Outcome outcome = runWithoutDisplay(arguments);
        QCOMPARE(outcome.standardOutput, QString());
        QVERIFY2(outcome.status != QProcess::NormalExit || outcome.exitCode != 0, "ended as if it had answered");
    }
};

QTEST_GUILESS_MAIN(ProgramInfo)

#include "tst_programinfo.moc"
