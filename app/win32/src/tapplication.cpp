// SPDX-License-Identifier: MIT
#include "appshell/tapplication.h"

#include "messagebox.h"

#include "appcore/apptitle.h"
#include "appcore/arguments.h"
#include "appcore/errorreport.h"
#include "appcore/errortext.h"
#include "appcore/exceptions.h"
#include "appcore/fpmode.h"

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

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

TApplication::TApplication(int argc, char** argv)
    : m_title(appcore::TitleFromPath(appcore::ExecutablePath()))
{
    Application = this;
    const appcore::ProgramArguments arguments(argc, argv);
    m_log.Open(appcore::LogNameFrom(arguments.View(), m_title));
}

TApplication::~TApplication()
{
    m_forms.clear();
    if (m_comInitialized)
        CoUninitialize();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    // The picture's decoder (WIC) is a COM object.
    m_comInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    // The libraries loaded above may have set the x87 unit to their own liking.
    appcore::SetFloatingPointMode();
    m_terminated = false;
    m_initialized = true;
}

void TApplication::adoptForm(std::unique_ptr<TForm> form)
{
    TForm* const adopted = form.get();
    m_forms.push_back(std::move(form));
    if (!m_mainForm)
        m_mainForm = adopted;
}

void TApplication::Run()
{
    if (m_terminated)
        return;
    if (m_mainForm)
        m_mainForm->Show();
    while (!m_terminated) {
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
            m_terminated = true;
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
    if (!m_terminated)
        WaitMessage();
}

void TApplication::Terminate() noexcept
{
    m_terminated = true;
}

void TApplication::HandleException(const void* /*sender*/) noexcept
{
    const std::exception_ptr error = std::current_exception();
    if (!error)
        return;
    const appcore::CaughtError caught = appcore::DescribeError(error);
    if (m_handlingError) {
        appcore::LogError(m_log, "TApplication.HandleException: there was another exception during showing the first exception",
                 caught.backTrace);
        std::_Exit(0);
    }
    m_handlingError = true;
    try {
        appcore::LogError(m_log, "TApplication.HandleException " + caught.message, caught.backTrace);
        if (GetCapture())
            ReleaseCapture();
        ShowException(caught.message);
    } catch (...) {
        // Showing the box failed; there is nothing left to report it with.
    }
    m_handlingError = false;
}

void TApplication::ShowException(const std::string& message)
{
    if (m_ending || m_terminated || !m_initialized)
        return;
    const std::string text = appcore::ErrorBoxText(message);
    if (MessageBox(text, GetTitle(), MessageBoxFlags::OkCancel | MessageBoxFlags::IconError) != MessageBoxResult::Ok)
        endProgram();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    // The box takes the keyboard focus; after OK it goes back where it was.
    const HWND focus = GetFocus();
    const int result = ShowMessageBox(ownerFor(GetActiveWindow(), m_mainForm), text, caption, flags);
    if (result == MessageBoxResult::Ok && focus && IsWindow(focus))
        SetFocus(focus);
    return result;
}

void TApplication::endProgram() noexcept
{
    m_ending = true;
    for (const auto& form : m_forms)
        ShowWindow(form->Handle(), SW_HIDE);
    Terminate();
}

int TApplication::ExceptionOccurred() noexcept
{
    constexpr int kUncaughtExitCode = 217;
    if (m_ending || m_inExceptionOccurred)
        return 0;
    m_inExceptionOccurred = true;
    const appcore::CaughtError error = appcore::DescribeError(std::current_exception());
    m_log.WriteLine("Exception class: " + error.className);
    m_log.WriteLine("Message: " + error.message);
    HandleException(nullptr);
    return m_ending ? 0 : kUncaughtExitCode;
}
