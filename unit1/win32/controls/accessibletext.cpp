// SPDX-License-Identifier: MIT
#include <initguid.h>

#include "unit1/win32/controls/accessibletext.h"

#include "unit1/win32/controls/debugoutput.h"

#include "appshell/comcalls.h"

#include "appcore/utf16.h"

#include <algorithm>
#include <utility>

namespace controls {

namespace {

// The UI Automation property LiveSetting and its value Polite
// (uiautomationclient.h of newer SDKs; MinGW has neither).
constexpr MSAAPROPID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr long kLiveSettingPolite = 1;

// The texts that wait for the first request (the main window's).
AccessibleTexts* waitingTexts = nullptr;

// The vt tag and the member filled must agree: VT_I4 tells the receiver to read lVal. A VT_I4
// variant owns no memory, so nobody has to call VariantClear on it.
VARIANT integerVariant(long value)
{
    VARIANT variant{};
    variant.vt = VT_I4;
    variant.lVal = value;
    return variant;
}

}  // namespace

AccessibleTexts::AccessibleTexts()
{
    // A set made later replaces an earlier one here, and the earlier one would then not be started
    // by a request.
    waitingTexts = this;
}

AccessibleTexts::~AccessibleTexts()
{
    // The pointer may already be null, after the first request, or belong to a newer set; only
    // this object's own entry is removed, so no request reaches a destroyed set.
    if (waitingTexts == this)
        waitingTexts = nullptr;
}

// Finds the control's waiting entry or appends an empty one, so each control has at most one. The
// reference points into m_waiting and holds only until the next entry is added.
AccessibleTexts::Annotation& AccessibleTexts::annotationOf(HWND control)
{
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                    [control](const Annotation& annotation) { return annotation.control == control; });
    if (found != m_waiting.end())
        return *found;
    Annotation& added = m_waiting.emplace_back();
    added.control = control;
    return added;
}

void AccessibleTexts::Set(HWND control, std::string_view name, std::string_view description, long role)
{
    Annotation given;
    given.control = control;
    given.name = appcore::ToUtf16(name);
    given.description = appcore::ToUtf16(description);
    given.role = role;
    // Once started, nothing is queued any more: the texts go straight to the service, or are
    // dropped if it could not be created.
    if (m_started) {
        if (m_services)
            give(*m_services.get(), given);
        return;
    }
    // Calls for one control merge: a name given first and a description given later, with an empty
    // name, leave both in the entry.
    Annotation& waiting = annotationOf(control);
    if (!given.name.empty())
        waiting.name = std::move(given.name);
    if (!given.description.empty())
        waiting.description = std::move(given.description);
    if (role != 0)
        waiting.role = role;
}

void AccessibleTexts::ClearDescription(HWND control)
{
    if (!m_started) {
        // An empty description is skipped by give(), so the service will never be told of the one
        // removed here.
        annotationOf(control).description.clear();
        return;
    }
    if (!m_services)
        return;
    MSAAPROPID description = PROPID_ACC_DESCRIPTION;
    m_services->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, &description, 1);
}

void AccessibleTexts::SetPoliteLiveRegion(HWND control)
{
    if (!m_started)
        annotationOf(control).politeLiveRegion = true;
    else if (m_services)
        setPoliteLiveRegion(*m_services.get(), control);
}

void AccessibleQueryArrived()
{
    // The pointer is emptied before start() runs, so a later request, or one that arrives during
    // the start, finds null and does nothing.
    if (AccessibleTexts* const waiting = std::exchange(waitingTexts, nullptr))
        waiting->start();
}

void AccessibleTexts::start()
{
    if (m_started)
        return;
    // Set before the service is created, so a failed creation is not tried again and its message
    // appears once. From here on, a null m_services means there is no service.
    m_started = true;
    // Taking the list into a local frees the entries on return, on the failure path too.
    const std::vector<Annotation> waiting = std::move(m_waiting);
    m_waiting.clear();
    if (FAILED(comcalls::CreateInstance(CLSID_AccPropServices, IID_IAccPropServices,
                                        reinterpret_cast<void**>(m_services.put())))) {
        DebugLine(
            "pytagoras: the system has no accessibility annotation service (IAccPropServices): "
            "no names, descriptions, roles or live setting given to controls\n");
        return;
    }
    for (const Annotation& annotation : waiting)
        give(*m_services.get(), annotation);
}

void AccessibleTexts::give(IAccPropServices& annotations, const Annotation& annotation)
{
    if (!annotation.name.empty())
        annotations.SetHwndPropStr(annotation.control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                                   annotation.name.c_str());
    if (!annotation.description.empty())
        annotations.SetHwndPropStr(annotation.control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                   annotation.description.c_str());
    if (annotation.role != 0)
        annotations.SetHwndProp(annotation.control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE,
                                integerVariant(annotation.role));
    if (annotation.politeLiveRegion)
        setPoliteLiveRegion(annotations, annotation.control);
}

void AccessibleTexts::setPoliteLiveRegion(IAccPropServices& annotations, HWND control)
{
    // Needs no text of its own, so it can be applied before or after the name and description. A
    // failure is only logged.
    if (FAILED(annotations.SetHwndProp(control, OBJID_CLIENT, CHILDID_SELF, kLiveSettingProperty,
                                       integerVariant(kLiveSettingPolite))))
        DebugLine(
            "pytagoras: the annotation service did not take the result's live setting; "
            "the result is announced by its events alone\n");
}

}  // namespace controls
