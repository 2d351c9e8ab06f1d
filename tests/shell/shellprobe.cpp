// SPDX-License-Identifier: MIT
// The shell with a probe window, for the tests that watch a whole process:
// PROBE_MODE selects what goes wrong, PROBE_MESSAGE what it says.
//   click     an event handler throws PROBE_MESSAGE right after start
//   second    while that error's box is open, another handler throws
//   startup   creating the main window throws PROBE_MESSAGE
//   (other)   nothing goes wrong
#include "probeform.h"

#include "appshell/program.h"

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

class TScenarioForm : public TProbeForm {
public:
    explicit TScenarioForm(QWidget* parent = nullptr) : TProbeForm(parent)
    {
        const std::string mode = environment("PROBE_MODE");
        if (mode == "startup")
            throwProbeMessage();
        if (mode == "click" || mode == "second")
            QTimer::singleShot(200, this, [] { DeliverMessage(throwProbeMessage); });
        if (mode == "second")  // fires inside the first error box's modal loop
            QTimer::singleShot(1500, this, [] { DeliverMessage([] { throw Exception("second error"); }); });
    }
};

}  // namespace

TScenarioForm* ScenarioForm = nullptr;

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, ScenarioForm);
}
