// SPDX-License-Identifier: MIT
// What a screen reader reads for the window, through the system's
// accessibility interface (MSAA), from another process as a screen reader
// reads it: the window is described by the instruction when it opens.
#include "desktop.h"

#include "unit1/tform1definition.h"

#include <gtest/gtest.h>

#include <initguid.h>
#include <oleacc.h>

#include <string>

using namespace desktop;

namespace {

const auto& definition = unit1::TForm1Definition;

// The accessible description of a window's client object, or nothing when
// the object has none.
std::optional<std::wstring> descriptionOf(HWND window)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return std::nullopt;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR description = nullptr;
    std::optional<std::wstring> result;
    if (accessible->get_accDescription(self, &description) == S_OK && description)
        result = std::wstring(description, SysStringLen(description));
    SysFreeString(description);
    accessible->Release();
    return result;
}

// Whether the system reads back a description given to a window through
// its annotation service, which the program uses (Wine's service takes the
// calls and keeps nothing).
bool annotationsAreRead()
{
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services))))
        return false;
    const HWND probe = CreateWindowExW(0, L"STATIC", L"probe", 0, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_DESCRIPTION, L"probe");
    const bool read = descriptionOf(probe) == std::optional<std::wstring>(L"probe");
    services->Release();
    DestroyWindow(probe);
    return read;
}

TEST(Accessibility, TheWindowIsDescribedByTheInstructionWhenItOpens)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!annotationsAreRead()) {
        CoUninitialize();
        GTEST_SKIP() << "this system does not read back accessibility annotations";
    }
    Program program(PYTAGORAS_EXE);
    HWND form = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (form = FindTopLevel(program.Id(), Wide(definition.window.caption))) != nullptr; },
                        30s));
    EXPECT_EQ(descriptionOf(form), std::optional<std::wstring>(Wide(definition.window.accessibleDescription)));
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    CoUninitialize();
}

}  // namespace
