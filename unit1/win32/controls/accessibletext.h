// SPDX-License-Identifier: MIT
#pragma once

#include "appshell/scopedwin.h"

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <string_view>
#include <vector>

namespace controls {

// Gives controls the name, description and role a screen reader reads for
// them, where a control's own text does not say it (a field's caption is not
// linked to the field; the picture has no text), through the system's
// annotation service. One service object serves the whole window: starting
// one for each control cost the start-up a few milliseconds each under Wine.
//
// The service (COM) is started only when something first asks one of the
// program's windows for its accessible object: every window procedure of
// ours calls AccessibleQueryArrived on WM_GETOBJECT, before the request is
// answered. So a screen reader never reads a control before its texts are
// there, and a start without one starts no COM before the window shows.
// Until then the texts wait here.
//
// Does nothing where the system has no annotation service, and says so once
// in the debug output.
class AccessibleTexts {
public:
    // The texts made last (the program has one set, the main window's) are
    // those that wait for the first request.
    AccessibleTexts();
    ~AccessibleTexts();
    AccessibleTexts(const AccessibleTexts&) = delete;
    AccessibleTexts& operator=(const AccessibleTexts&) = delete;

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
    // What a control is given, kept until the service runs.
    struct Annotation {
        HWND control = nullptr;
        std::wstring name;
        std::wstring description;
        long role = 0;
        bool politeLiveRegion = false;
    };
    Annotation& annotationOf(HWND control);
    void start();
    friend void AccessibleQueryArrived();
    static void give(IAccPropServices& annotations, const Annotation& annotation);
    static void setPoliteLiveRegion(IAccPropServices& annotations, HWND control);
    std::vector<Annotation> m_waiting;
    ScopedComPtr<IAccPropServices> m_services;
    bool m_started = false;
};

// A window of the program got WM_GETOBJECT: the annotations that wait are
// given now (cheap once they have been).
void AccessibleQueryArrived();

}  // namespace controls
