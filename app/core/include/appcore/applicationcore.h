// SPDX-License-Identifier: MIT
// What the application object decides, written once for every front end: the
// report of an error, the choice of the error box and what follows it, the
// second error, the flags of the run and the exit codes. A front end starts
// the window system and runs its loop; the decisions are made here.
#pragma once

#include "appcore/debuglog.h"
#include "appcore/messageboxflags.h"

#include <string>

// <windows.h> makes MessageBox a macro; the member keeps its own name in
// every translation unit.
#pragma push_macro("MessageBox")
#undef MessageBox

namespace appcore {

// What the decisions need of the window system.
class ApplicationWindows {
public:
    // The modal message box over the application's active window (else its
    // main window); returns MessageBoxResult::Ok or ::Cancel.
    virtual int ShowModalBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // Cancels the mouse capture, if a window holds it.
    virtual void ReleaseMouseCapture() = 0;
    // Hides every window of the application: the program is ending.
    virtual void HideWindows() = 0;
    // Ends the event loop at its next check of the terminated flag.
    virtual void EndLoop() = 0;
    // Ends the process at once with the exit code; in the program this does
    // not return.
    virtual void EndProcess(int exitCode) = 0;

protected:
    ~ApplicationWindows() = default;
};

class ApplicationCore {
public:
    // The exit code after an error that no handler caught.
    static constexpr int kUncaughtExitCode = 217;

    // The program's: the title from the executable's name, the diagnostic
    // log named by the arguments or the environment.
    ApplicationCore(ApplicationWindows& windows, int argc, char** argv);
    // title: the application title (the box's caption); logName: the
    // diagnostic log's file, empty for none.
    ApplicationCore(ApplicationWindows& windows, std::string title, const std::string& logName);
    ApplicationCore(const ApplicationCore&) = delete;
    ApplicationCore& operator=(const ApplicationCore&) = delete;

    // The last step of Initialize: from now on the error box can be shown.
    void SetInitialized() noexcept;
    bool Initialized() const noexcept { return m_initialized; }

    // Sets the terminated flag and ends the loop at its next check; closes no
    // window.
    void Terminate();
    bool Terminated() const noexcept { return m_terminated; }

    // Reports the error currently being handled: call it only inside a catch
    // block. It logs the error and shows the box; a second error while the
    // first is being reported ends the process at once with exit code 0. The
    // sender is not used for the report.
    void HandleException(const void* sender) noexcept;

    // Shows the error box for a message, once the window system is up and
    // while the program is not ending; Cancel ends the program (the windows
    // hide, the loop ends, no further box is shown).
    void ShowException(const std::string& message);

    // A modal message box; returns 1 for OK and 2 for Cancel. The flags 0x11
    // give the buttons OK and Cancel and the error icon.
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags)
    {
        return m_windows.ShowModalBox(text, caption, flags);
    }

    // The application title: the executable's file name without directory
    // and extension.
    std::string GetTitle() const { return m_title; }

    // For an error that no handler caught, during start-up or the end: logs
    // and reports it, and gives the exit code the process must end with:
    // 217, or 0 when the program is already ending after Cancel (or ends with
    // this report's Cancel) or this is already running.
    int ExceptionOccurred() noexcept;

private:
    void endProgram();

    ApplicationWindows& m_windows;
    std::string m_title;
    DebugLog m_log;
    bool m_initialized = false;
    bool m_terminated = false;
    bool m_handlingError = false;
    bool m_ending = false;
    bool m_inExceptionOccurred = false;
};

}  // namespace appcore

#pragma pop_macro("MessageBox")
