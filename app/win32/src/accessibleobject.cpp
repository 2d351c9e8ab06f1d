// SPDX-License-Identifier: MIT
#include "accessibleobject.h"

#include "appshell/comcalls.h"
#include "appshell/systemlibrary.h"

#include <oleacc.h>

namespace accessibleobject {

namespace {

using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);

// oleacc.dll, loaded by the first reader that asks rather than by every
// start of the program. Both null where it is missing.
struct Oleacc {
    CreateStdAccessibleObjectFn CreateStdAccessibleObject = nullptr;
    LresultFromObjectFn LresultFromObject = nullptr;
};

const Oleacc& oleacc()
{
    // A function-local static, so the load and both lookups run once, on the first call. A failure
    // is remembered too: with a null module LookUp leaves both pointers at null, and no later call
    // tries the library again.
    static const Oleacc calls = [] {
        Oleacc loaded;
        const HMODULE module = systemlibrary::Load(L"oleacc.dll");
        systemlibrary::LookUp(loaded.CreateStdAccessibleObject, module, "CreateStdAccessibleObject");
        systemlibrary::LookUp(loaded.LresultFromObject, module, "LresultFromObject");
        return loaded;
    }();
    return calls;
}

bool isSelf(const VARIANT& child)
{
    // Callers name a child by number in a VARIANT, and CHILDID_SELF is 0. So VT_I4 with 0 is the
    // object itself, while VT_I4 with 3 or a VARIANT of another type is not, and goes to the
    // standard object.
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT copyString(const std::wstring& text, BSTR* result)
{
    if (!result)
        return E_INVALIDARG;
    // S_FALSE with a null string is how IAccessible says that there is no such text. An override
    // that is set but empty therefore hides the standard object's text rather than falling back to
    // it.
    if (text.empty()) {
        *result = nullptr;
        return S_FALSE;
    }
    *result = comcalls::AllocString(text);
    // The text is not empty here, so null can only mean that no string could be made. On S_OK the
    // caller owns the string and frees it.
    return *result ? S_OK : E_OUTOFMEMORY;
}

// The standard object with the overrides for the object itself; its
// children (the standard object's) are answered as the standard object
// answers them.
class Accessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to the standard object without an AddRef; the last Release
    // gives it back.
    Accessible(HWND window, IAccessible* standard, Overrides overrides)
        : m_window(window), m_standard(standard), m_overrides(std::move(overrides))
    {
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Both bases derive from IUnknown, so a cast straight to IUnknown would be ambiguous.
        // Going through IAccessible each time also gives one and the same IUnknown pointer, by
        // which COM tells whether two interfaces belong to one object.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, IID_IAccessible))
            *object = static_cast<IAccessible*>(this);
        else if (IsEqualIID(id, IID_IOleWindow))
            *object = static_cast<IOleWindow*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out carries a reference of its own, which the receiver releases.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local because m_references no longer exists once the object
        // has deleted itself.
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) {
            m_standard->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IOleWindow: the window of the object, for WindowFromAccessibleObject.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window)
            return E_POINTER;
        *window = m_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch: the standard object's type information.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_standard->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return m_standard->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override
    {
        return m_standard->Invoke(member, id, locale, flags, parameters, result, exception, argumentError);
    }

    // IAccessible: what the overrides say for the object itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        // Tests whether an override is given, not whether it has text: an empty name still answers
        // here, through copyString, with S_FALSE.
        if (isSelf(child) && m_overrides.name)
            return copyString(*m_overrides.name, name);
        return m_standard->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (isSelf(child) && m_overrides.value)
            return copyString(*m_overrides.value, value);
        return m_standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        // Role 0 stands for no override, so the standard object answers then, as it does for each
        // child.
        if (!isSelf(child) || m_overrides.role == 0)
            return m_standard->get_accRole(child, role);
        if (!role)
            return E_INVALIDARG;
        *role = VARIANT{};
        // The role goes out as a number, which the reader matches against the ROLE_SYSTEM_
        // constants.
        role->vt = VT_I4;
        role->lVal = m_overrides.role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        // The standard object answers first, since its state follows the window; the extra bits
        // are then added and none is cleared. A focusable window (0x100000) with an extra
        // read-only state (0x40) gives 0x100040.
        const HRESULT result = m_standard->get_accState(child, state);
        // Only a successful answer of type VT_I4 holds its bits in lVal; anything else passes
        // through unchanged.
        if (SUCCEEDED(result) && isSelf(child) && state && state->vt == VT_I4)
            state->lVal |= m_overrides.extraState;
        return result;
    }

    // IAccessible: the standard object's answers.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return m_standard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return m_standard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return m_standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return m_standard->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return m_standard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return m_standard->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        return m_standard->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return m_standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return m_standard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override
    {
        return m_standard->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return m_standard->accDoDefaultAction(child);
    }
    // Read-only: what the overrides say cannot be changed.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that code outside the class can end the object only through Release.
    ~Accessible() = default;

    // Starts at 1 for the creator: the pointer that make returns already holds this reference, and
    // ClientObject::Release drops it.
    LONG m_references = 1;
    HWND m_window;
    IAccessible* m_standard;  // owned: one reference
    Overrides m_overrides;
};

}  // namespace

IAccessible* ClientObject::make(HWND window, Overrides overrides)
{
    const Oleacc& calls = oleacc();
    // Both are needed: one makes the standard object, the other hands ours to the reader. An
    // object exists only if this test passed, so answer calls LresultFromObject without a check.
    // After a null result m_object stays null, and the next WM_GETOBJECT comes here again.
    if (!calls.CreateStdAccessibleObject || !calls.LresultFromObject)
        return nullptr;
    IAccessible* standard = nullptr;
    if (FAILED(calls.CreateStdAccessibleObject(window, static_cast<LONG>(OBJID_CLIENT), IID_IAccessible,
                                               reinterpret_cast<void**>(&standard))) ||
        !standard)
        return nullptr;
    return new Accessible(window, standard, std::move(overrides));
}

LRESULT ClientObject::answer(WPARAM wParam) const
{
    // wParam is passed on as it came with WM_GETOBJECT, and the result must go back unchanged as
    // the answer to that message. The reference in m_object stays ours, so one object serves later
    // requests.
    return m_object ? oleacc().LresultFromObject(IID_IAccessible, wParam, m_object) : 0;
}

void ClientObject::Release() noexcept
{
    // The null test and the reset below let this run twice, on WM_DESTROY and again from the
    // destructor.
    if (m_object) {
        m_object->Release();
        m_object = nullptr;
    }
}

}  // namespace accessibleobject
