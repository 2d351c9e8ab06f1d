// SPDX-License-Identifier: MIT
#include "appshell/localesettings.h"

#include "appcore/fpmode.h"

#include "numtext/numtext.h"

void LoadLocaleSettings()
{
    // The C library's locale code computes with the same unit; whatever it
    // leaves behind, the program's mode is put back before anything else runs.
    numtext::GetFormatSettings();
    appcore::SetFloatingPointMode();
}
