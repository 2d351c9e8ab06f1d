// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/tapplication.h"

#include "appshell/localesettings.h"

#include "appcore/apptitle.h"
#include "appcore/fpmode.h"
#include "appcore/programinfo.h"

#include <cstdio>
#include <span>

// One for every front end: each gives its own TApplication and
// LoadLocaleSettings under the same names (app/qt, app/win32).
//
// The start-up of the subsystems in their order, then the main routine:
// Initialize, CreateForm with the main window's class and reference, Run.
// Returns the process's exit code: 0 after a normal end, 217 after an error
// that no handler caught (0 when the user ended the program in its report).
template <typename TForm>
int RunProgram(int argc, char** argv, TForm*& mainForm)
{
    // Asked for its usage or version, the program answers on standard output
    // and opens no window, so that it needs no display.
    const auto request = appcore::InfoRequestFrom(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    if (request != appcore::InfoRequest::None) {
        const std::string title = appcore::TitleFromPath(appcore::ExecutablePath());
        std::fputs(
            (request == appcore::InfoRequest::Help ? appcore::HelpText(title) : appcore::VersionText(title)).c_str(),
            stdout);
        return 0;
    }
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
