// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/announcer.h"

#include "unit1/win32/controls/debugoutput.h"

#include "appshell/comcalls.h"
#include "appshell/scopedwin.h"
#include "appshell/windyncalls.h"

#include "appcore/utf16.h"

#include <oleauto.h>
#include <uiautomationcore.h>  // uiautomationcoreapi.h does not compile as C++ in MinGW

#include <utility>

namespace controls {

namespace {

// UI Automation's values (uiautomationcoreapi.h of newer SDKs).
constexpr int kNotificationKindActionCompleted = 2;
constexpr int kNotificationProcessingImportantMostRecent = 1;

// A BSTR with one owner.
class ScopedBstr {
public:
    explicit ScopedBstr(std::wstring_view text) : m_text(comcalls::AllocString(text)) {}
    // Copying is deleted because the destructor frees the string: two copies would free it twice.
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;
    ~ScopedBstr() { comcalls::FreeString(m_text); }
    BSTR get() const noexcept { return m_text; }

private:
    BSTR m_text;
};

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

}  // namespace

void Announce(HWND control, std::string_view text)
{
    const windyncalls::UiAutomationCalls& calls = windyncalls::UiAutomation();
    // UI Automation runs on COM, started here the first time.
    if (calls.UiaHostProviderFromHwnd && calls.UiaRaiseNotificationEvent && comcalls::Start()) {
        // When no provider comes back, the notification is skipped without a debug line; the line
        // below is for a system lacking one of the functions, or COM not starting.
        ScopedComPtr<IRawElementProviderSimple> provider;
        if (SUCCEEDED(calls.UiaHostProviderFromHwnd(control, provider.put())) && provider) {
            const ScopedBstr display(appcore::ToUtf16(text));
            // The activity string is the same in each call, so successive results count as one
            // activity, of which the most recent matters.
            const ScopedBstr activity(L"Pytagoras.Result");
            calls.UiaRaiseNotificationEvent(provider.get(), kNotificationKindActionCompleted,
                                            kNotificationProcessingImportantMostRecent, display.get(), activity.get());
        }
    } else {
        // std::exchange returns the old value while setting the new one, so the line is written on
        // the first pass through here and not again.
        static bool said = false;
        if (!std::exchange(said, true))
            DebugLine(
                "pytagoras: the system has no UI Automation notification (UiaRaiseNotificationEvent); "
                "results are announced by the live-region and name-change events alone\n");
    }
    // These two events go out whether or not the notification did. They carry no text, just the
    // control's identity, so the control must already show the new text when Announce is called.
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace controls
