// SPDX-License-Identifier: MIT
#include "appshell/localesettings.h"

#include "appcore/fpmode.h"

void LoadLocaleSettings()
{
    // The locale number settings come in with the number-text library; until
    // then the program keeps its fallback separators.
    appcore::SetFloatingPointMode();
}
