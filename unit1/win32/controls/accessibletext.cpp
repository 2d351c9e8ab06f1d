// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/accessibletext.h"

#include "appshell/scopedwin.h"

#include "appcore/utf16.h"

#include <initguid.h>
#include <oleacc.h>

namespace controls {

void SetAccessibleTexts(HWND control, std::string_view name, std::string_view description, long role)
{
    ScopedComPtr<IAccPropServices> services;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(services.put()))))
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

}  // namespace controls
