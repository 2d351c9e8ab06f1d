// SPDX-License-Identifier: MIT
// Drives real processes on the test's X server as a user does: finds their
// windows by title once the server shows them, and presses keys with xdotool
// once the window holds the keyboard focus.
#pragma once

#include "patience.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTest>

#include <utility>

namespace desktop {

// Runs a tool and returns what it printed; empty when it failed to start or
// took too long. This process's events go on meanwhile: it may own the
// clipboard a program pastes from, or the window the tool works on.
inline QString run(const QString& tool, const QStringList& arguments, int timeoutMs = kPatienceMs)
{
    QProcess process;
    process.start(tool, arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

inline QString xdotool(const QStringList& arguments, int timeoutMs = kPatienceMs)
{
    return run(QStringLiteral("xdotool"), arguments, timeoutMs);
}

// Whether the server shows the window (mapped, and so are the windows it
// lies in), and its size.
struct WindowState {
    bool viewable = false;
    QSize size;
};

inline WindowState windowState(const QString& window)
{
    const QString info = run(QStringLiteral("xwininfo"), {"-id", window});
    const auto number = [&info](const char* name) {
        const QRegularExpression line(QStringLiteral("^\\s*%1:\\s*(\\d+)$").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(info).captured(1).toInt();
    };
    return {info.contains(QLatin1String("Map State: IsViewable")), QSize(number("Width"), number("Height"))};
}

// The id of the window whose title is exactly title once the server shows
// it, at the given size when one is given; empty when none did in time.
// xdotool's search ends with an X error when a window goes away while it
// looks (one of a program that is just ending), so it is asked again.
inline QString waitForWindow(const QString& title, QSize size = {})
{
    const QString name = "^" + QRegularExpression::escape(title) + "$";
    const QDeadlineTimer deadline(kPatienceMs);
    do {
        const QStringList found =
            xdotool({"search", "--onlyvisible", "--name", name}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& window : found) {
            const WindowState state = windowState(window);
            if (state.viewable && (!size.isValid() || state.size == size))
                return window;
        }
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return {};
}

// A property of a window as xprop prints it, such as "_NET_WM_ICON".
inline QString windowProperty(const QString& window, const QString& property)
{
    return run(QStringLiteral("xprop"), {"-id", window, property});
}

inline bool holdsKeyboardFocus(const QString& window)
{
    return xdotool({"getwindowfocus"}) == window;
}

// Activates the window and waits until it holds the keyboard focus, where
// the server sends the keys; false when it did not get it in time. A window
// manager still taking a new window on may pass over a request, so it is
// asked again each second.
inline bool focusWindow(const QString& window)
{
    const QDeadlineTimer deadline(kPatienceMs);
    while (!holdsKeyboardFocus(window)) {
        if (deadline.hasExpired())
            return false;
        xdotool({"windowactivate", window});
        if (QTest::qWaitFor([&] { return holdsKeyboardFocus(window); },
                            int(qMin<qint64>(1000, deadline.remainingTime()))))
            return true;
    }
    return true;
}

// Presses the keys one after another (xdotool key names: "Tab", "alt+F4",
// "3") once the window holds the keyboard focus; false when it did not get
// it in time. The server hands the keys to the program in order, so they
// need no pause between them.
[[nodiscard]] inline bool pressKeys(const QString& window, const QStringList& keys)
{
    if (!focusWindow(window))
        return false;
    for (const QString& key : keys)
        xdotool({"key", "--clearmodifiers", key});
    return true;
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
    // ... with exactly this environment.
    RunningProgram(const QString& executable, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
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
    int exitCode(int timeoutMs = kPatienceMs)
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
