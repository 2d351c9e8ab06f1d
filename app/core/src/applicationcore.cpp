// SPDX-License-Identifier: MIT
#include "appcore/applicationcore.h"

#include "appcore/apptitle.h"
#include "appcore/arguments.h"
#include "appcore/errorreport.h"
#include "appcore/errortext.h"
#include "appcore/freedmemory.h"

#include <exception>
#include <utility>

namespace appcore {

// Carries an error from the log to the message box and on to the program's end. ExceptionOccurred
// wraps HandleException, which logs first and then calls ShowException; any answer but OK leads to
// endProgram. Boolean members carry the state between these calls and catch re-entry, so their
// order of setting and clearing matters.
ApplicationCore::ApplicationCore(ApplicationWindows& windows, int argc, char** argv)
    : m_windows(windows), m_title(TitleFromPath(ExecutablePath()))
{
    const ProgramArguments arguments(argc, argv);
    m_log.Open(LogNameFrom(arguments.View(), m_title));
}

ApplicationCore::ApplicationCore(ApplicationWindows& windows, std::string title, const std::string& logName)
    : m_windows(windows), m_title(std::move(title))
{
    m_log.Open(logName);
}

void ApplicationCore::SetInitialized() noexcept
{
    // Drops an earlier Terminate, which would otherwise keep ShowException silent; m_ending is not
    // reset.
    m_terminated = false;
    m_initialized = true;
}

void ApplicationCore::Terminate()
{
    m_terminated = true;
    m_windows.EndLoop();
}

void ApplicationCore::HandleException(const void* /*sender*/) noexcept
{
    // Held until the end, because caught.backTrace is a span and owns no addresses.
    const std::exception_ptr error = std::current_exception();
    if (!error)
        return;
    const CaughtError caught = DescribeError(error);
    if (m_handlingError) {
        LogError(m_log, "TApplication.HandleException: there was another exception during showing the first exception",
                 caught.backTrace);
        m_windows.EndProcess(0);
        // Needed where an implementation's EndProcess returns: no second box opens.
        return;
    }
    m_handlingError = true;
    LogError(m_log, "TApplication.HandleException " + caught.message, caught.backTrace);
    try {
        m_windows.ReleaseMouseCapture();
        ShowException(caught.message);
    } catch (...) {
        // Showing the box failed; there is nothing left to report it with.
    }
    // A box that quoted a large text has freed as much again.
    if (static_cast<long long>(caught.message.size()) >= kLargeTextLength)
        ReturnFreedMemory();
    // Reached after a failed box too, since the catch swallows it; left set, the next error would
    // end the process.
    m_handlingError = false;
}

void ApplicationCore::ShowException(const std::string& message)
{
    if (m_ending || m_terminated || !m_initialized)
        return;
    const std::string text = ErrorBoxText(message);
    if (MessageBox(text, GetTitle(), MessageBoxFlags::OkCancel | MessageBoxFlags::IconError) != MessageBoxResult::Ok)
        endProgram();
}

void ApplicationCore::endProgram()
{
    // Set before the windows hide, so ShowException already returns early during that step.
    m_ending = true;
    m_windows.HideWindows();
    Terminate();
}

int ApplicationCore::ExceptionOccurred() noexcept
{
    if (m_ending || m_inExceptionOccurred)
        return 0;
    m_inExceptionOccurred = true;
    const CaughtError error = DescribeError(std::current_exception());
    m_log.WriteLine("Exception class: " + error.className);
    m_log.WriteLine("Message: " + error.message);
    HandleException(nullptr);
    m_inExceptionOccurred = false;
    // Read again because the box may have changed it: Cancel gives 0, OK or no box 217.
    return m_ending ? 0 : kUncaughtExitCode;
}

}  // namespace appcore
