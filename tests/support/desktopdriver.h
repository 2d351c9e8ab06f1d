// SPDX-License-Identifier: MIT
// Drives real processes on the test's X server as a user does: finds their
// windows by title and presses keys with xdotool.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <utility>

namespace desktop {

// Runs xdotool and returns what it printed; empty when it failed or took too long.
inline QString xdotool(const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The id of the visible window whose title is exactly title; empty when none
// appeared in time. xdotool's search ends with an X error when a window goes
// away while it looks (one of a program that is just ending), so it is asked
// again.
inline QString waitForWindow(const QString& title)
{
    QElapsedTimer waited;
    waited.start();
    QString found;
    while (found.isEmpty() && waited.elapsed() < 10000) {
        found = xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"},
                        int(10000 - waited.elapsed()));
        if (found.isEmpty())
            QTest::qWait(100);
    }
    return found.section(QLatin1Char('\n'), 0, 0);
}

// A property of a window as xprop prints it, such as "_NET_WM_ICON".
inline QString windowProperty(const QString& window, const QString& property)
{
    QProcess tool;
    tool.start(QStringLiteral("xprop"), {"-id", window, property});
    if (!tool.waitForFinished(10000))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Activates the window and presses the keys one after another (xdotool key
// names: "Tab", "alt+F4", "3").
inline void pressKeys(const QString& window, const QStringList& keys)
{
    xdotool({"windowactivate", "--sync", window});
    QTest::qWait(100);
    for (const QString& key : keys) {
        xdotool({"key", "--clearmodifiers", key});
        QTest::qWait(50);
    }
}

// A program started with extra environment variables, killed if the test
// leaves it running.
class RunningProgram {
public:
    RunningProgram(const QString& executable, const QStringList& arguments,
                   const QList<std::pair<QString, QString>>& environment = {})
    {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment)
            variables.insert(name, value);
        m_process.setProcessEnvironment(variables);
        m_process.start(executable, arguments);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool running() const { return m_process.state() == QProcess::Running; }

    // The exit code, or -1 if the process did not end normally in time.
    int exitCode(int timeoutMs = 10000)
    {
        if (m_process.state() != QProcess::NotRunning)
            m_process.waitForFinished(timeoutMs);
        if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    QProcess m_process;
};

}  // namespace desktop
