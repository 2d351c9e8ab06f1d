// SPDX-License-Identifier: MIT
#include "appshell/tapplication.h"

#include "guardedapplication.h"
#include "messagebox.h"
#include "qttranslations.h"

#include "appcore/apptitle.h"
#include "appcore/errorreport.h"
#include "appcore/errortext.h"
#include "appcore/exceptions.h"
#include "appcore/freedmemory.h"

#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

TApplication* Application = nullptr;

namespace {

// Qt is handed only the program's name, so that it reads none of the
// arguments: they are the program's own.
int qtArgumentCount = 1;

// Ends the loop when the main window closes: closing it is the way to end the
// program.
class MainFormCloseWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == Application->MainForm())
            Application->Terminate();
        return false;
    }
};

// Runs an action once, right after the watched window has painted for the
// first time: work the first picture does not need waits until it is on the
// screen.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_action) {
            // Queued, so that it runs after the whole window has painted.
            QMetaObject::invokeMethod(this, std::exchange(m_action, nullptr), Qt::QueuedConnection);
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

}  // namespace

TApplication::TApplication(int argc, char** argv)
    : m_title(appcore::TitleFromPath(appcore::ExecutablePath()))
{
    Application = this;
    m_log.Open(appcore::LogNameFrom(std::span<const char* const>(argv, static_cast<std::size_t>(argc)), m_title));

    m_qtApplication = std::make_unique<GuardedApplication>(qtArgumentCount, argv);
    LoadQtTranslations(*m_qtApplication);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // A Wayland compositor matches windows to the installed desktop entry,
    // and so to its name and icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("sk.dorvan.Pytagoras"));
}

TApplication::~TApplication()
{
    m_forms.clear();
    m_qtApplication.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    QCoreApplication::setApplicationName(QString::fromStdString(m_title));
    m_terminated = false;
    m_initialized = true;
}

void TApplication::adoptForm(QWidget* form)
{
    m_forms.emplace_back(form);
    if (!m_mainForm) {
        m_mainForm = form;
        form->installEventFilter(new MainFormCloseWatcher(form));
        form->winId();  // the native window exists at once, hidden
    }
}

void TApplication::Run()
{
    if (m_terminated)
        return;
    if (m_mainForm) {
        m_mainForm->show();
        m_mainForm->installEventFilter(new FirstPaintWatcher(m_mainForm, [this] { applyIcon(); }));
    } else {
        applyIcon();
    }
    QApplication::exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::HandleException(QObject* /*sender*/) noexcept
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
    appcore::LogError(m_log, "TApplication.HandleException " + caught.message, caught.backTrace);
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    try {
        ShowException(caught.message);
    } catch (...) {
        // Showing the box failed; there is nothing left to report it with.
    }
    // A box that quoted a large text has freed as much again.
    if (static_cast<long long>(caught.message.size()) >= appcore::kLargeTextLength)
        appcore::ReturnFreedMemory();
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

void TApplication::applyIcon()
{
    if (m_iconApplied)
        return;
    m_iconApplied = true;
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/mainicon-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    applyIcon();  // a box during start-up comes before the main window's first paint
    QWidget* owner = QApplication::activeWindow();
    if (!owner)
        owner = m_mainForm;
    return ShowMessageBox(owner, text, caption, flags);
}

void TApplication::endProgram()
{
    m_ending = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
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
