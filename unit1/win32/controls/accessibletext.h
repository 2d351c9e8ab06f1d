// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/scopedwin.h"

#include <windows.h>

#include <oleacc.h>

#include <string_view>

namespace controls {

// Gives controls the name, description and role a screen reader reads for
// them, where a control's own text does not say it (a field's caption is not
// linked to the field; the picture has no text), through the system's
// annotation service. One service object serves the whole window: starting
// one for each control cost the start-up a few milliseconds each under Wine.
// Does nothing where the system has no annotation service, and says so once
// in the debug output.
class AccessibleTexts {
public:
    // Empty texts and a zero role are left as the control has them.
    void Set(HWND control, std::string_view name, std::string_view description, long role = 0);
    // Takes back the description given above: the control's own (none) is
    // read again.
    void ClearDescription(HWND control);
    // Makes the control a polite live region for UI Automation (its
    // LiveSetting), so that a reader such as Narrator speaks the control's
    // new text when the control raises EVENT_OBJECT_LIVEREGIONCHANGED,
    // after what it is saying.
    void SetPoliteLiveRegion(HWND control);

private:
    // The service, started on first use; null where there is none.
    IAccPropServices* services();

    ScopedComPtr<IAccPropServices> m_services;
    bool m_started = false;
};

}  // namespace controls
