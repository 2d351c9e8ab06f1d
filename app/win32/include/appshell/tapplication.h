// SPDX-License-Identifier: MIT
// The application object: start-up of the window system, the one event loop,
// the error box and the end of the program.
#pragma once

#include "appshell/tform.h"

#include "appcore/debuglog.h"

#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TApplication {
public:
    // Opens the diagnostic log named by the arguments or the environment.
    TApplication(int argc, char** argv);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    // Destroys the windows it owns, the main window among them.
    ~TApplication();

    // Completes the start-up of the window system: the common controls and
    // COM for the picture's decoder, then the initialized flag.
    void Initialize();

    // Creates a window of class TForm, owned by the application object; the
    // first one becomes the main window, created hidden. On failure the
    // reference is reset and the error goes on to the caller.
    template <typename TFormClass>
    void CreateForm(TFormClass*& reference);

    // Shows the main window and runs the event loop until Terminate.
    void Run();

    // Ends the event loop at its next check; closes no window.
    void Terminate() noexcept;
    bool Terminated() const noexcept { return m_terminated; }

    // Reports the error currently being handled: call it only inside a catch
    // block. The sender is not used for the report.
    void HandleException(const void* sender) noexcept;

    // Shows the error box for a message; ends the program when the user
    // chooses Cancel.
    void ShowException(const std::string& message);

    // A modal message box; returns 1 for OK and 2 for Cancel. The flags 0x11
    // give the buttons OK and Cancel and the error icon.
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

    // The application title: the executable's file name without directory
    // and extension.
    std::string GetTitle() const { return m_title; }

    TForm* MainForm() const noexcept { return m_mainForm; }

    // For an error that no handler caught, during start-up or the end: logs
    // and reports it, and gives the exit code the process must end with.
    int ExceptionOccurred() noexcept;

private:
    void adoptForm(std::unique_ptr<TForm> form);
    void handleMessages();
    void endProgram() noexcept;

    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm* m_mainForm = nullptr;
    std::string m_title;
    appcore::DebugLog m_log;
    bool m_comInitialized = false;
    bool m_initialized = false;
    bool m_terminated = false;
    bool m_handlingError = false;
    bool m_ending = false;
    bool m_inExceptionOccurred = false;
};

// The one application object, alive for the whole run.
extern TApplication* Application;

template <typename TFormClass>
void TApplication::CreateForm(TFormClass*& reference)
{
    // The constructor stores itself into the reference first of all, so that
    // code running during construction already reaches the window through it.
    try {
        adoptForm(std::make_unique<TFormClass>(reference));
    } catch (...) {
        reference = nullptr;
        throw;
    }
}
