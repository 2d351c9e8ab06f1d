// SPDX-License-Identifier: MIT
#include "appshell/tapplication.h"

#include "guardedapplication.h"
#include "messagebox.h"
#include "pngiconengine.h"
#include "qttranslations.h"

#include "appcore/freedmemory.h"

#include <QIcon>

#include <cstdlib>
#include <functional>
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

TApplication::TApplication(int argc, char** argv) : ApplicationCore(*this, argc, argv)
{
    Application = this;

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
    QCoreApplication::setApplicationName(QString::fromStdString(GetTitle()));
    SetInitialized();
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
    if (Terminated())
        return;
    if (m_mainForm) {
        m_mainForm->show();
        m_mainForm->installEventFilter(new FirstPaintWatcher(m_mainForm, [this] {
            applyIcon();
            // What the start-up freed (the picture's and the icon's
            // decoding, the icon's copies for the desktop) goes back to the
            // system rather than waiting in the process for allocations that
            // may not come.
            appcore::ReturnFreedMemory();
        }));
    } else {
        applyIcon();
    }
    QApplication::exec();
}

void TApplication::EndLoop()
{
    QCoreApplication::exit(0);
}

void TApplication::applyIcon()
{
    if (m_iconApplied)
        return;
    m_iconApplied = true;
    QApplication::setWindowIcon(
        QIcon(new PngIconEngine(QStringLiteral(":/icons/mainicon-%1.png"), {16, 32, 48, 64, 128, 256})));
}

int TApplication::ShowModalBox(const std::string& text, const std::string& caption, unsigned flags)
{
    applyIcon();  // a box during start-up comes before the main window's first paint
    QWidget* owner = QApplication::activeWindow();
    if (!owner)
        owner = m_mainForm;
    return ShowMessageBox(owner, text, caption, flags);
}

void TApplication::ReleaseMouseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

void TApplication::HideWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
}

void TApplication::EndProcess(int exitCode)
{
    std::_Exit(exitCode);
}
