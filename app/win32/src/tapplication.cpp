// SPDX-License-Identifier: MIT
#include "appshell/tapplication.h"

#include "applicationwindow.h"
#include "messagebox.h"

#include "appshell/comcalls.h"

#include "appcore/fpmode.h"

#include <commctrl.h>

#include <cstdlib>

TApplication* Application = nullptr;

namespace {

// A window of this thread that is still there to own a box.
HWND ownerFor(HWND active, TForm* mainForm)
{
    if (active && IsWindow(active))
        return active;
    return mainForm ? mainForm->Handle() : nullptr;
}

}  // namespace

TApplication::TApplication(int argc, char** argv) : ApplicationCore(*this, argc, argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    m_forms.clear();
    m_applicationWindow.reset();
    // COM, if anything started it, once every object of it has gone with the
    // windows.
    comcalls::Stop();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    // Only the classes the windows use (buttons, fields, static text):
    // under Wine every further class is registered before the first window.
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    // COM is started by what needs it (appshell/comcalls.h), after the first
    // paint. The libraries loaded above may have set the x87 unit to their
    // own liking.
    m_applicationWindow = std::make_unique<ApplicationWindow>(GetTitle());
    appcore::SetFloatingPointMode();
    SetInitialized();
}

void TApplication::adoptForm(std::unique_ptr<TForm> form)
{
    TForm* const adopted = form.get();
    m_forms.push_back(std::move(form));
    if (!m_mainForm) {
        m_mainForm = adopted;
        if (m_applicationWindow)
            m_applicationWindow->Own(adopted->Handle());
    }
}

void TApplication::Run()
{
    if (Terminated())
        return;
    if (m_mainForm)
        m_mainForm->Show();
    while (!Terminated()) {
        try {
            handleMessages();
        } catch (...) {
            HandleException(this);
        }
    }
}

// One pass of the loop: every waiting message in arrival order, each offered
// first to the keyboard interface of the window it is for; then, with the
// queue empty, wait for the next one.
void TApplication::handleMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            Terminate();
            return;
        }
        bool handled = false;
        for (const auto& form : m_forms) {
            const HWND window = form->Handle();
            if (message.hwnd == window || IsChild(window, message.hwnd)) {
                handled = form->PreTranslateMessage(message);
                break;
            }
        }
        if (handled)
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (Terminated())
        return;
    // The task-bar entry appears once the window has painted for the first
    // time (the queue runs empty only after every paint): creating its place
    // on the desktop would otherwise hold up that first picture.
    if (m_applicationWindow && m_mainForm && !m_entryShown) {
        m_entryShown = true;
        m_applicationWindow->Show();
    }
    WaitMessage();
}

int TApplication::ShowModalBox(const std::string& text, const std::string& caption, unsigned flags)
{
    // The box takes the keyboard focus; after OK it goes back where it was.
    const HWND focus = GetFocus();
    const int result = ShowMessageBox(ownerFor(GetActiveWindow(), m_mainForm), text, caption, flags);
    if (result == MessageBoxResult::Ok && focus && IsWindow(focus))
        SetFocus(focus);
    return result;
}

void TApplication::ReleaseMouseCapture()
{
    if (GetCapture())
        ReleaseCapture();
}

void TApplication::HideWindows()
{
    for (const auto& form : m_forms)
        ShowWindow(form->Handle(), SW_HIDE);
    if (m_applicationWindow)
        m_applicationWindow->Hide();
}

void TApplication::EndLoop()
{
    // The loop checks the terminated flag after each pass; the pass that
    // called this is still running.
}

void TApplication::EndProcess(int exitCode)
{
    std::_Exit(exitCode);
}
