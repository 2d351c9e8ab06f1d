// SPDX-License-Identifier: MIT
// The application object on Qt: start-up of the window system, the one event
// loop and the window-system calls behind the decisions of
// appcore::ApplicationCore (the error box, the end of the program).
#pragma once

#include "appcore/applicationcore.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class TApplication : private appcore::ApplicationWindows, public appcore::ApplicationCore {
public:
    // Creates the window-system binding (the Qt application, which is handed
    // no command-line arguments: the program reads only its own) and opens the
    // diagnostic log named by the arguments or the environment.
    TApplication(int argc, char** argv);
    // Destroys the windows it owns, the main window among them.
    ~TApplication();

    // Completes the start-up of the window system: the application's name,
    // then the initialized flag. The application icon follows right after the
    // main window's first paint (or with the first error box, if earlier):
    // decoding its six images would otherwise delay that paint.
    void Initialize();

    // Creates a window of class TForm, owned by the application object; the
    // first one becomes the main window, created hidden. On failure the
    // reference is reset and the error goes on to the caller.
    template <typename TForm>
    void CreateForm(TForm*& reference);

    // Shows the main window and runs the event loop until Terminate.
    void Run();

    QWidget* MainForm() const noexcept { return m_mainForm; }

private:
    void adoptForm(QWidget* form);
    void applyIcon();

    int ShowModalBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void ReleaseMouseCapture() override;
    void HideWindows() override;
    void EndLoop() override;
    void EndProcess(int exitCode) override;

    std::unique_ptr<QApplication> m_qtApplication;
    std::vector<std::unique_ptr<QWidget>> m_forms;
    QPointer<QWidget> m_mainForm;
    bool m_iconApplied = false;
};

// The one application object, alive for the whole run.
extern TApplication* Application;

template <typename TForm>
void TApplication::CreateForm(TForm*& reference)
{
    reference = nullptr;  // stays so when the construction throws
    reference = new TForm(nullptr);
    adoptForm(reference);
}
