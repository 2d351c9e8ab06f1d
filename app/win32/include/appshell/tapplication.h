// SPDX-License-Identifier: MIT
// The application object on Win32: start-up of the window system, the one
// event loop and the window-system calls behind the decisions of
// appcore::ApplicationCore (the error box, the end of the program).
#pragma once

#include "appshell/tform.h"

#include "appcore/applicationcore.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class ApplicationWindow;

class TApplication : private appcore::ApplicationWindows, public appcore::ApplicationCore {
public:
    // Opens the diagnostic log named by the arguments or the environment.
    TApplication(int argc, char** argv);
    // Destroys the windows it owns, the main window among them.
    ~TApplication();

    // Completes the start-up of the window system: the common controls and
    // the application window (the task-bar entry with the application title
    // and icon), then the initialized flag. COM is started later, by what
    // needs it.
    void Initialize();

    // Creates a window of class TForm, owned by the application object; the
    // first one becomes the main window, created hidden. On failure the
    // reference is reset and the error goes on to the caller.
    template <typename TFormClass>
    void CreateForm(TFormClass*& reference);

    // Shows the main window and runs the event loop until Terminate.
    void Run();

    TForm* MainForm() const noexcept { return m_mainForm; }

private:
    void adoptForm(std::unique_ptr<TForm> form);
    void handleMessages();

    int ShowModalBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void ReleaseMouseCapture() override;
    void HideWindows() override;
    void EndLoop() override;
    void EndProcess(int exitCode) override;

    std::unique_ptr<ApplicationWindow> m_applicationWindow;
    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm* m_mainForm = nullptr;
    bool m_entryShown = false;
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
