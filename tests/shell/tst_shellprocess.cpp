// SPDX-License-Identifier: MIT
// The shell seen from outside, as a user meets it: a real process on the X
// server, its real error box found by its title and answered with keys.
#include "desktopdriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// The build has to define SHELL_PROBE_PATH as a string literal, because QStringLiteral takes
// nothing else.
const QString kProbe = QStringLiteral(SHELL_PROBE_PATH);

using desktop::pressKeys;
using desktop::waitForWindow;

// The probe program, told by its environment how to fail.
struct Probe : desktop::RunningProgram {
    // The base constructor starts the process, so the program is already running when a Probe
    // exists. Both variables are laid over this process's environment as it stands at that moment,
    // so a test that sets another one with qputenv must do so first.
    explicit Probe(const QString& mode, const QStringList& arguments = {}, const QString& executable = kProbe,
                   const QString& message = QStringLiteral("probe failure"))
        : RunningProgram(executable, arguments,
                         {{QStringLiteral("PROBE_MODE"), mode}, {QStringLiteral("PROBE_MESSAGE"), message}})
    {
    }
};

// A file that cannot be opened reads as an empty text, so a missing log shows up as a failed
// comparison in the test that asked for it.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A named pipe as the diagnostic log, and its reading end when opened.
class NamedPipe {
public:
    // A constructor cannot fail a test, so the result of mkfifo is kept for made(), which each
    // test checks before it goes on. The path lies in m_directory, which is built before this body
    // runs.
    NamedPipe() { m_made = ::mkfifo(QFile::encodeName(path()).constData(), 0600) == 0; }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;
    // The body runs before the members are destroyed, so the descriptor is closed before the
    // temporary directory and the pipe in it are removed.
    ~NamedPipe() { closeReader(); }

    bool made() const { return m_made; }
    QString path() const { return m_directory.filePath(QStringLiteral("log.fifo")); }
    QString argument() const { return "--debug-log=" + path(); }

    bool openReader()
    {
        // Without O_NONBLOCK this call would wait for a writer, and a read from an empty pipe
        // would wait for data. O_CLOEXEC keeps the descriptor out of programs started later: a
        // probe that inherited it would itself count as a reader, and closeReader() would no
        // longer leave the pipe without one.
        m_reader = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return m_reader >= 0;
    }
    void closeReader()
    {
        if (m_reader >= 0)
            ::close(m_reader);
        // The mark makes a second call harmless, such as the destructor's after a test has closed
        // the reader itself.
        m_reader = -1;
    }

    // What the pipe holds now; writerOpen tells whether some process still
    // has it open for writing.
    QByteArray drain(bool* writerOpen = nullptr)
    {
        QByteArray text;
        char buffer[65536];
        ssize_t count = 0;
        // The loop ends on an empty pipe in one of two ways: read gives 0 when no process has it
        // open for writing, or -1 with EAGAIN when one still does.
        while ((count = ::read(m_reader, buffer, sizeof buffer)) > 0)
            text.append(buffer, count);
        // This looks at the errno of the last read, so no other call may come between. False can
        // mean that the writer has gone or that none has come yet.
        if (writerOpen)
            *writerOpen = count < 0 && errno == EAGAIN;
        return text;
    }

private:
    QTemporaryDir m_directory;
    bool m_made = false;
    int m_reader = -1;
};

}  // namespace

// Most tests follow one path: start the probe, wait for its box by exact title, answer it with
// keys, then compare the exit code. A failed check returns from the test at once, and the probe's
// destructor then kills a program still running. Slots ending in _data supply the rows for the
// test of the same name.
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
        QVERIFY2(pressKeys(box, keys), "the error box takes the keys");
        // exitCode() waits for the end and gives -1 for a crash or a timeout, so 0 also rules
        // those out.
        QCOMPARE(probe.exitCode(), 0);
    }

    void okGoesOnAndClosingTheWindowEndsWithZero()
    {
        Probe probe(QStringLiteral("click"));
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY(!box.isEmpty());
        QVERIFY2(pressKeys(box, {"Return"}), "the error box takes the keys");
        // The main window has a title of its own, so this search cannot find the error box again.
        const QString mainWindow = waitForWindow(QStringLiteral("Probe form, went on"));
        QVERIFY2(!mainWindow.isEmpty(), "OK lets the program go on past the report");
        QVERIFY2(probe.running(), "OK lets the program go on");
        QVERIFY2(pressKeys(mainWindow, {"alt+F4"}), "the main window takes the keys again");
        QCOMPARE(probe.exitCode(), 0);
    }

    void secondErrorWhileTheBoxIsOpenEndsWithZero()
    {
        // Declared before the probe and so destroyed after it: the directory goes only once the
        // program has ended.
        QTemporaryDir directory;
        const QString log = directory.filePath(QStringLiteral("probe.log"));
        Probe probe(QStringLiteral("second"), {"--debug-log=" + log});
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY2(!box.isEmpty(), "the first error's box appears");
        QVERIFY2(pressKeys(box, {"F2"}), "the error box takes the keys");
        QCOMPARE(probe.exitCode(), 0);
        // Read only after the program has ended, when nothing more can be written. The line feed
        // in the expected text shows that the line was finished.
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

    // The key alone decides the exit code here. Return does not lead on to a main window as in the
    // "click" mode, but ends the program with 217.
    void errorDuringStartUp()
    {
        QFETCH(QString, key);
        QFETCH(int, exitCode);
        Probe probe(QStringLiteral("startup"));
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY(!box.isEmpty());
        QVERIFY2(pressKeys(box, {key}), "the error box takes the keys");
        QCOMPARE(probe.exitCode(), exitCode);
    }

    void boxTitleFollowsTheExecutableName()
    {
        QTemporaryDir directory;
        const QString copy = directory.filePath(QStringLiteral("tri.old"));
        QVERIFY(QFile::copy(kProbe, copy));
        // The copy can only be started with the probe's execute permission.
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(kProbe)));
        Probe probe(QStringLiteral("click"), {}, copy);
        // The search matches the whole title, so a box titled "tri.old" would not be found.
        const QString box = waitForWindow(QStringLiteral("tri"));
        QVERIFY2(!box.isEmpty(), "a copy named tri.old titles its box tri");
        QVERIFY2(pressKeys(box, {"Escape"}), "the error box takes the keys");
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
        // This line must still come first at the end, which shows that the program appends to an
        // existing log.
        earlier.write("earlier line\n");
        earlier.close();

        // Must come before the probe is made, since its constructor takes the environment over.
        qputenv("shell_probe_debuglog", byArgument ? QByteArray() : log.toUtf8());
        // The quotes and the percent sign must reach the log unchanged; a message used as a format
        // string would not come through whole.
        Probe probe(QStringLiteral("click"), byArgument ? QStringList{"--debug-log=" + log} : QStringList{}, kProbe,
                    QStringLiteral("\"5%\" is an invalid float"));
        // Removed before the first check that could leave the test early, so that later probes do
        // not inherit it.
        qunsetenv("shell_probe_debuglog");
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY(!box.isEmpty());
        QVERIFY2(pressKeys(box, {"Escape"}), "the error box takes the keys");
        QCOMPARE(probe.exitCode(), 0);

        const QStringList lines = readAll(log).split(QLatin1Char('\n'));
        // Guards the indexes 0 to 3 used below, and prints the whole log when it is too short.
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
        QVERIFY2(pressKeys(box, {"Escape"}), "the error box takes the keys");
        QCOMPARE(probe.exitCode(), 0);
        // The program must not create the directory to make room for its log.
        QVERIFY(!QDir(missing).exists());
    }
    void logToAPipeWithoutReaderIsSkipped()
    {
        NamedPipe pipe;
        QVERIFY(pipe.made());
        Probe probe(QStringLiteral("click"), {pipe.argument()});
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY2(!box.isEmpty(), "start-up does not wait for a reader, and the error box appears");
        // Opened only after the box is up, so the program found no reader while it started. Had it
        // kept the pipe open for writing, drain() would now report a writer.
        QVERIFY(pipe.openReader());
        bool writerOpen = true;
        QCOMPARE(pipe.drain(&writerOpen), QByteArray());
        QVERIFY2(!writerOpen, "the program logs nothing this run");
        QVERIFY2(pressKeys(box, {"Return"}), "the error box takes the keys");
        const QString mainWindow = waitForWindow(QStringLiteral("Probe form, went on"));
        QVERIFY2(!mainWindow.isEmpty(), "OK lets the program go on past the report");
        QVERIFY2(probe.running(), "OK lets the program go on");
        QVERIFY2(pressKeys(mainWindow, {"alt+F4"}), "the main window takes the keys again");
        QCOMPARE(probe.exitCode(), 0);
    }

    void logToAPipeWithReaderArrives()
    {
        NamedPipe pipe;
        QVERIFY(pipe.made());
        // The reader must be there before the program starts, or the program goes without a log as
        // in the test above.
        QVERIFY(pipe.openReader());
        Probe probe(QStringLiteral("click"), {pipe.argument()});
        const QString box = waitForWindow(QStringLiteral("shell_probe"));
        QVERIFY(!box.isEmpty());
        const QByteArray lines = pipe.drain();
        // The comparison stops at the dollar sign because the addresses differ from build to
        // build.
        QVERIFY2(lines.startsWith("TApplication.HandleException probe failure\n  Stack trace:\n  $"),
                 lines.constData());
        QVERIFY2(pressKeys(box, {"Escape"}), "the error box takes the keys");
        QCOMPARE(probe.exitCode(), 0);
    }

    // A thousand reports fill the pipe's buffer many times over. Each box is
    // answered by the probe itself; on the offscreen platform, since the
    // window system adds nothing to how the log is written.
    void manyErrorsIntoAStuckPipeDoNotHang_data()
    {
        QTest::addColumn<bool>("readerStays");
        QTest::addColumn<int>("errors");
        QTest::newRow("a reader that never reads") << true << 1000;
        QTest::newRow("a reader that has gone away") << false << 100;
    }

    void manyErrorsIntoAStuckPipeDoNotHang()
    {
        QFETCH(bool, readerStays);
        QFETCH(int, errors);
        NamedPipe pipe;
        QVERIFY(pipe.made());
        QVERIFY(pipe.openReader());
        // Probe sets only the mode and the message, so this test starts the program directly to
        // add the platform and the count.
        desktop::RunningProgram probe(kProbe, {pipe.argument()},
                                      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                       {QStringLiteral("PROBE_MODE"), QStringLiteral("repeat")},
                                       {QStringLiteral("PROBE_COUNT"), QString::number(errors)},
                                       {QStringLiteral("PROBE_MESSAGE"), QStringLiteral("probe failure")}});
        if (!readerStays) {
            // Gone as soon as the program holds the pipe, before its first report.
            bool writerOpen = false;
            // The comma expression drains first and then tests the flag, and the macro repeats
            // both until a writer shows up.
            QTRY_VERIFY2_WITH_TIMEOUT((pipe.drain(&writerOpen), writerOpen), "the program opens the log",
                                      desktop::kPatienceMs);
            pipe.closeReader();
        }
        // A program stuck in a write would run out this longer wait and give -1.
        QCOMPARE(probe.exitCode(120000), 0);
        if (readerStays) {
            // What was written stays in the pipe after the writer ends, as long as this reader is
            // open.
            const QList<QByteArray> lines = pipe.drain().split('\n');
            QVERIFY(lines.size() > 3);
            QCOMPARE(lines[0], QByteArray("TApplication.HandleException probe failure"));
            // The last piece is left out: it is empty after a final line feed, or a line cut off
            // where the pipe was full.
            for (const QByteArray& line : lines.first(lines.size() - 1)) {
                // Lines may be missing, but one that lost its beginning or ran into another
                // heading would match none of these forms. Address lines are checked by their
                // start only.
                QVERIFY2(line == "TApplication.HandleException probe failure" || line == "  Stack trace:" ||
                             line.startsWith("  $"),
                         line.constData());
            }
        }
    }
};

// This process shows no windows, so an application object without a GUI is enough; it still runs
// the events that the waits and QProcess need.
QTEST_GUILESS_MAIN(ShellProcess)
#include "tst_shellprocess.moc"
