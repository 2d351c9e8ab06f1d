// SPDX-License-Identifier: MIT
#include <initguid.h>

#include "unit1/win32/controls/accessibletext.h"

#include "unit1/win32/controls/debugoutput.h"

#include "appcore/utf16.h"

namespace controls {

namespace {

// The UI Automation property LiveSetting and its value Polite
// (uiautomationclient.h of newer SDKs; MinGW has neither).
constexpr MSAAPROPID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr long kLiveSettingPolite = 1;

}  // namespace

IAccPropServices* AccessibleTexts::services()
{
    if (!m_started) {
        m_started = true;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void**>(m_services.put())))) {
            DebugLine(
                "pytagoras: the system has no accessibility annotation service (IAccPropServices): "
                "no names, descriptions, roles or live setting given to controls\n");
            return nullptr;
        }
    }
    return m_services.get();
}

void AccessibleTexts::Set(HWND control, std::string_view name, std::string_view description, long role)
{
    IAccPropServices* const annotations = services();
    if (!annotations)
        return;
    if (!name.empty())
        annotations->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                                    appcore::ToUtf16(name).c_str());
    if (!description.empty())
        annotations->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                    appcore::ToUtf16(description).c_str());
    if (role != 0) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = role;
        annotations->SetHwndProp(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, value);
    }
}

void AccessibleTexts::ClearDescription(HWND control)
{
    IAccPropServices* const annotations = services();
    if (!annotations)
        return;
    MSAAPROPID description = PROPID_ACC_DESCRIPTION;
    annotations->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, &description, 1);
}

void AccessibleTexts::SetPoliteLiveRegion(HWND control)
{
    IAccPropServices* const annotations = services();
    if (!annotations)
        return;
    VARIANT polite;
    VariantInit(&polite);
    polite.vt = VT_I4;
    polite.lVal = kLiveSettingPolite;
    if (FAILED(annotations->SetHwndProp(control, OBJID_CLIENT, CHILDID_SELF, kLiveSettingProperty, polite)))
        DebugLine(
            "pytagoras: the annotation service did not take the result's live setting; "
            "the result is announced by its events alone\n");
}

}  // namespace controls
