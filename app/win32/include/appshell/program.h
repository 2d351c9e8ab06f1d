// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/tapplication.h"

#include "appshell/localesettings.h"

#include "appcore/fpmode.h"

// The start-up of the subsystems in their order, then the main routine:
// Initialize, CreateForm with the main window's class and reference, Run.
// Returns the process's exit code: 0 after a normal end, 217 after an error
// that no handler caught (0 when the user ended the program in its report).
template <typename TForm>
int RunProgram(int argc, char** argv, TForm*& mainForm)
{
    appcore::SetFloatingPointMode();
    LoadLocaleSettings();
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->CreateForm(mainForm);
        Application->Run();
    } catch (...) {
        return Application->ExceptionOccurred();
    }
    return 0;
}
