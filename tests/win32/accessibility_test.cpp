// SPDX-License-Identifier: MIT
// What a screen reader reads for the window, through the system's
// accessibility interface (MSAA), from another process as a screen reader
// reads it: the window is described by the instruction when it opens; each
// field comes right after its caption; the result line says when it
// changes; the long error box is a dialog whose text is read whole.
#include "desktop.h"

#include "unit1/tform1definition.h"

#include <gtest/gtest.h>

#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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
    const HWND probe =
        CreateWindowExW(0, L"STATIC", L"probe", 0, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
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
    ASSERT_TRUE(
        WaitFor([&] { return (form = FindTopLevel(program.Id(), Wide(definition.window.caption))) != nullptr; }, 30s));
    EXPECT_EQ(descriptionOf(form), std::optional<std::wstring>(Wide(definition.window.accessibleDescription)));
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    CoUninitialize();
}

// An accessible object with one owner.
class Object {
public:
    explicit Object(IAccessible* accessible = nullptr) noexcept : m_accessible(accessible) {}
    Object(Object&& other) noexcept : m_accessible(std::exchange(other.m_accessible, nullptr)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object()
    {
        if (m_accessible)
            m_accessible->Release();
    }
    IAccessible* operator->() const noexcept { return m_accessible; }
    explicit operator bool() const noexcept { return m_accessible != nullptr; }
    IAccessible* get() const noexcept { return m_accessible; }

private:
    IAccessible* m_accessible;
};

VARIANT self()
{
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

Object clientObjectOf(HWND window)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return Object();
    return Object(accessible);
}

long roleOf(const Object& object)
{
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(self(), &role) != S_OK || role.vt != VT_I4)
        return 0;
    return role.lVal;
}

long stateOf(const Object& object)
{
    VARIANT state;
    VariantInit(&state);
    if (object->get_accState(self(), &state) != S_OK || state.vt != VT_I4)
        return 0;
    return state.lVal;
}

// A text property (accName, accValue) of the object itself, or nothing.
std::optional<std::wstring> textOf(const Object& object,
                                   HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*))
{
    BSTR text = nullptr;
    std::optional<std::wstring> result;
    if ((object.get()->*property)(self(), &text) == S_OK && text)
        result = std::wstring(text, SysStringLen(text));
    SysFreeString(text);
    return result;
}

// The windows of the object's children in the order a screen reader walks
// them; null for a child that is no window of its own.
std::vector<HWND> childWindows(const Object& parent)
{
    long count = 0;
    if (FAILED(parent->get_accChildCount(&count)) || count <= 0)
        return {};
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long obtained = 0;
    if (FAILED(AccessibleChildren(parent.get(), 0, count, children.data(), &obtained)))
        return {};
    std::vector<HWND> windows;
    for (long i = 0; i < obtained; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        HWND window = nullptr;
        if (child.vt == VT_DISPATCH && child.pdispVal) {
            IAccessible* accessible = nullptr;
            if (SUCCEEDED(child.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&accessible)))) {
                WindowFromAccessibleObject(accessible, &window);
                accessible->Release();
            }
        }
        windows.push_back(window);
        VariantClear(&child);
    }
    return windows;
}

// A started program with its main window on the screen, drawn.
class ShownProgram {
public:
    ShownProgram() : m_program(PYTAGORAS_EXE)
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WaitFor([&] { return (m_form = FindTopLevel(m_program.Id(), Wide(definition.window.caption))) != nullptr; },
                60s);
        if (m_form && !WaitUntilDrawn(m_form))
            m_form = nullptr;
    }
    ShownProgram(const ShownProgram&) = delete;
    ShownProgram& operator=(const ShownProgram&) = delete;
    ~ShownProgram()
    {
        if (m_form && IsWindow(m_form)) {
            PostMessageW(m_form, WM_CLOSE, 0, 0);
            EXPECT_EQ(m_program.WaitForExit(), std::optional<DWORD>(0)) << "closing the window";
        }
        CoUninitialize();
    }

    const Program& program() const noexcept { return m_program; }
    // Null when the window did not show drawn within a minute and a half.
    HWND form() const noexcept { return m_form; }

    // The window of a control of the definition: a field by its row (the
    // fields' vertical order), the others by the text they show.
    HWND control(const unit1::ControlDefinition& control) const
    {
        if (control.kind != unit1::ControlKind::Edit) {
            const std::wstring text =
                Wide(control.kind == unit1::ControlKind::Image ? control.accessibleName : control.text);
            return FindDescendant(m_form, control.kind == unit1::ControlKind::Button ? L"Button" : L"Static", text);
        }
        std::vector<const unit1::ControlDefinition*> fields;
        for (const unit1::ControlDefinition& c : definition.controls)
            if (c.kind == unit1::ControlKind::Edit)
                fields.push_back(&c);
        std::vector<HWND> edits = ChildrenOfClass(m_form, L"Edit");
        if (edits.size() != fields.size())
            return nullptr;
        std::ranges::sort(fields, {}, [](const auto* c) { return c->bounds.top; });
        std::ranges::sort(edits, {}, [](HWND edit) { return RectInParent(edit).top; });
        const auto row = std::ranges::find(fields, &control) - fields.begin();
        return edits[static_cast<std::size_t>(row)];
    }

private:
    Program m_program;
    HWND m_form = nullptr;
};

// The caption of a field: the label that reads as the field's name.
const unit1::ControlDefinition* captionOf(const unit1::ControlDefinition& field)
{
    for (const unit1::ControlDefinition& c : definition.controls)
        if (c.kind == unit1::ControlKind::Label && c.text == field.accessibleName)
            return &c;
    return nullptr;
}

// The system names a field after the label just before it, and a reader
// walking the window meets the caption first: each caption comes right
// before its field. The fields and buttons keep the tab order among
// themselves.
TEST(Accessibility, EachFieldComesRightAfterItsCaption)
{
    ShownProgram shown;
    ASSERT_TRUE(shown.form()) << "the main window did not show drawn within a minute and a half";
    const Object form = clientObjectOf(shown.form());
    ASSERT_TRUE(form);
    const std::vector<HWND> order = childWindows(form);
    const auto indexOf = [&](HWND window) { return std::ranges::find(order, window) - order.begin(); };
    std::string read;
    for (HWND window : order)
        read += (window ? Narrow(ClassName(window)) + " \"" + Narrow(Text(window)).substr(0, 20) + "\"" : "?") + "; ";
    std::printf("children as read: %s\n", read.c_str());
    ASSERT_EQ(order.size(), definition.controls.size());

    std::vector<std::pair<int, std::ptrdiff_t>> focusable;  // tab position, place among the children
    for (const unit1::ControlDefinition& c : definition.controls) {
        if (c.tabOrder >= 0)
            focusable.emplace_back(c.tabOrder, indexOf(shown.control(c)));
        if (c.kind != unit1::ControlKind::Edit)
            continue;
        SCOPED_TRACE(std::string(c.name));
        const unit1::ControlDefinition* caption = captionOf(c);
        ASSERT_TRUE(caption) << "no label reads as the field's name";
        const HWND field = shown.control(c);
        const HWND label = shown.control(*caption);
        ASSERT_TRUE(field && label);
        EXPECT_EQ(indexOf(label) + 1, indexOf(field)) << std::string(caption->name) << " is not right before it";
        // Above its field in the stacking, the caption must not cover it.
        RECT overlap{};
        const RECT fieldRect = ScreenRect(field);
        const RECT labelRect = ScreenRect(label);
        EXPECT_FALSE(IntersectRect(&overlap, &fieldRect, &labelRect)) << "the caption overlaps the field";
    }
    std::ranges::sort(focusable);
    EXPECT_TRUE(std::ranges::is_sorted(focusable, {}, [](const auto& f) { return f.second; }))
        << "the fields and buttons are read out of their tab order";
}

// Events of one kind that a process raises, seen from outside as a screen
// reader sees them; they arrive while the thread waits in WaitFor.
class WinEvents {
public:
    WinEvents(DWORD event, DWORD processId)
    {
        s_seen.clear();
        m_hook = SetWinEventHook(event, event, nullptr, &WinEvents::received, processId, 0, WINEVENT_OUTOFCONTEXT);
    }
    WinEvents(const WinEvents&) = delete;
    WinEvents& operator=(const WinEvents&) = delete;
    ~WinEvents()
    {
        if (m_hook)
            UnhookWinEvent(m_hook);
    }
    explicit operator bool() const noexcept { return m_hook != nullptr; }

    // How many came from the window (for its own object, or for its client
    // area): the count after the events waiting have been delivered.
    std::size_t From(HWND window, LONG object) const
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        return static_cast<std::size_t>(std::ranges::count_if(
            s_seen, [&](const auto& seen) { return seen.first == window && seen.second == object; }));
    }

private:
    static void CALLBACK received(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD)
    {
        s_seen.emplace_back(window, object);
    }

    HWINEVENTHOOK m_hook = nullptr;
    static inline std::vector<std::pair<HWND, LONG>> s_seen;
};

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

void setText(HWND field, const std::wstring& text)
{
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The result line tells a reader that it changed on every press that writes
// it, also when it writes the same result again.
TEST(Accessibility, TheResultLineSaysItChangedOnEveryPress)
{
    ShownProgram shown;
    ASSERT_TRUE(shown.form()) << "the main window did not show drawn within a minute and a half";
    const WinEvents changes(EVENT_OBJECT_LIVEREGIONCHANGED, shown.program().Id());
    ASSERT_TRUE(changes);
    setText(shown.control(*definition.find("Edit1")), L"3");
    setText(shown.control(*definition.find("Edit2")), L"4");
    setText(shown.control(*definition.find("Edit3")), L"0");
    const HWND result = shown.control(*definition.find("Label4"));
    const HWND button = shown.control(*definition.find("Button1"));
    ASSERT_TRUE(result && button);
    for (std::size_t press = 1; press <= 2; ++press) {
        Click(button);
        EXPECT_TRUE(WaitFor([&] { return changes.From(result, OBJID_CLIENT) == press; }))
            << "press " << press << ": " << changes.From(result, OBJID_CLIENT) << " live-region changes within 30 s";
    }
    EXPECT_NE(Text(result).find(L"5"), std::wstring::npos) << Narrow(Text(result));
}

// A text longer than the system's 1023 characters of a window's name, in
// the box of the program's own.
std::wstring longText()
{
    std::wstring text;
    while (text.size() < 6000)
        text += L"1234567 ";
    return text;
}

// The box for a text that is no number is a dialog; it says when it opens,
// and its text is read-only text whose value is the whole message.
TEST(Accessibility, TheLongErrorBoxIsADialogWithItsWholeMessageAsText)
{
    ShownProgram shown;
    ASSERT_TRUE(shown.form()) << "the main window did not show drawn within a minute and a half";
    const WinEvents opened(EVENT_SYSTEM_DIALOGSTART, shown.program().Id());
    ASSERT_TRUE(opened);
    const std::wstring field = longText();
    setText(shown.control(*definition.find("Edit1")), field);
    setText(shown.control(*definition.find("Edit2")), L"4");
    setText(shown.control(*definition.find("Edit3")), L"0");
    Click(shown.control(*definition.find("Button1")));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindOwnedTopLevel(shown.program().Id(), L"pytagoras")) != nullptr; }, 180s))
        << "no error box on the screen within 3 minutes";
    ASSERT_TRUE(WaitUntilDrawn(box)) << "the box was not drawn within 30 s";
    EXPECT_TRUE(WaitFor([&] { return opened.From(box, OBJID_WINDOW) == 1; }))
        << opened.From(box, OBJID_WINDOW) << " dialog starts seen from the box within 30 s";

    const Object dialog = clientObjectOf(box);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(roleOf(dialog), ROLE_SYSTEM_DIALOG);
    EXPECT_EQ(textOf(dialog, &IAccessible::get_accName), std::optional<std::wstring>(L"pytagoras"));

    const std::vector<HWND> views = ChildrenOfClass(box, L"PytagorasErrorText");
    ASSERT_EQ(views.size(), 1u);
    const Object text = clientObjectOf(views[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(roleOf(text), ROLE_SYSTEM_TEXT);
    EXPECT_TRUE(stateOf(text) & STATE_SYSTEM_READONLY) << std::hex << stateOf(text);
    const std::wstring message = L"\"" + field +
                                 L"\" is an invalid float.\r\n\r\nPress OK to ignore and risk data "
                                 L"corruption.\r\nPress Cancel to kill the program.";
    const std::optional<std::wstring> value = textOf(text, &IAccessible::get_accValue);
    ASSERT_TRUE(value) << "the text has no value";
    EXPECT_EQ(value->size(), message.size());
    EXPECT_TRUE(*value == message) << "the value differs from the message";  // EXPECT_EQ would print 6000 characters
    // The message is the value; a name would read it twice.
    EXPECT_EQ(textOf(text, &IAccessible::get_accName), std::nullopt);

    Click(DescendantWithId(box, IDOK));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); })) << "the box did not close on OK";
}

}  // namespace
