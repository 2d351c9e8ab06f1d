// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/accessibletext.h"

#include "appshell/scopedwin.h"

#include "appcore/utf16.h"

#include <initguid.h>
#include <oleacc.h>

namespace controls {

namespace {

bool createServices(ScopedComPtr<IAccPropServices>& services)
{
    return SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                      reinterpret_cast<void**>(services.put())));
}

}  // namespace

void SetAccessibleTexts(HWND control, std::string_view name, std::string_view description, long role)
{
    ScopedComPtr<IAccPropServices> services;
    if (!createServices(services))
        return;
    if (!name.empty())
        services->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, appcore::ToUtf16(name).c_str());
    if (!description.empty())
        services->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                 appcore::ToUtf16(description).c_str());
    if (role != 0) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = role;
        services->SetHwndProp(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, value);
    }
}

void ClearAccessibleDescription(HWND control)
{
    ScopedComPtr<IAccPropServices> services;
    if (!createServices(services))
        return;
    MSAAPROPID description = PROPID_ACC_DESCRIPTION;
    services->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, &description, 1);
}

}  // namespace controls
