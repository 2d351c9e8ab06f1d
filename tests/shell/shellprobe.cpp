// SPDX-License-Identifier: MIT
// The shell with a probe window, for the tests that watch a whole process:
// PROBE_MODE selects what goes wrong, PROBE_MESSAGE what it says.
//   click     an event handler throws PROBE_MESSAGE right after start; once
//             its report returns, the main window is titled "Probe form, went on"
//   second    as click, and while that error's box is open F2 throws again
//   startup   creating the main window throws PROBE_MESSAGE
//   repeat    PROBE_COUNT errors one after another, each box answered with
//             Enter as soon as it is open, then the main window closes
//   (other)   nothing goes wrong
#include "probeform.h"

#include "appshell/program.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdlib>
#include <string>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

[[noreturn]] void throwProbeMessage()
{
    throw Exception(environment("PROBE_MESSAGE"));
}

// A handler bound to F2 anywhere in the program that throws: the test presses
// it once it sees the first error's box, so the second error comes while
// that box is open.
class SecondErrorOnF2 : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F2)
            return false;
        DeliverMessage([] { throw Exception("second error"); });
        return true;
    }
};

class TScenarioForm : public TProbeForm {
public:
    explicit TScenarioForm(QWidget* parent = nullptr) : TProbeForm(parent)
    {
        const std::string mode = environment("PROBE_MODE");
        if (mode == "startup")
            throwProbeMessage();
        if (mode == "click" || mode == "second") {
            QTimer::singleShot(200, this, [this] {
                DeliverMessage(throwProbeMessage);
                // Shows the test that the program went on after the report.
                setWindowTitle(QStringLiteral("Probe form, went on"));
            });
        }
        if (mode == "second")
            qApp->installEventFilter(new SecondErrorOnF2(this));
        if (mode == "repeat")
            startRepeating(std::atoi(environment("PROBE_COUNT").c_str()));
    }

private:
    // Two timers: a timer does not fire again while its own handler runs, and
    // the reporting one waits inside the box's loop until the answering one
    // has closed the box.
    void startRepeating(int count)
    {
        auto* answer = new QTimer(this);
        connect(answer, &QTimer::timeout, this, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(box, &enter);
            }
        });
        auto* report = new QTimer(this);
        connect(report, &QTimer::timeout, this, [this, report, count, reported = 0]() mutable {
            if (reported < count) {
                ++reported;
                DeliverMessage(throwProbeMessage);
            } else {
                report->stop();
                close();
            }
        });
        answer->start(1);
        report->start(1);
    }
};

}  // namespace

TScenarioForm* ScenarioForm = nullptr;

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, ScenarioForm);
}
