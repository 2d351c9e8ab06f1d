// SPDX-License-Identifier: MIT
#include <initguid.h>

#include "unit1/win32/controls/accessibletext.h"

#include "appcore/utf16.h"

namespace controls {

IAccPropServices* AccessibleTexts::services()
{
    if (!m_started) {
        m_started = true;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void**>(m_services.put()))))
            return nullptr;
    }
    return m_services.get();
}

void AccessibleTexts::Set(HWND control, std::string_view name, std::string_view description, long role)
{
    IAccPropServices* const annotations = services();
    if (!annotations)
        return;
    if (!name.empty())
        annotations->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, appcore::ToUtf16(name).c_str());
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

}  // namespace controls
