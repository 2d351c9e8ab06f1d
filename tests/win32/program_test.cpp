// SPDX-License-Identifier: MIT
// The real pytagoras.exe driven as a user drives it: typed input, clicks
// where the controls are drawn, the error box, the exit codes, the layout at
// the desktop's DPI. Set by the test registration:
//   PYTAGORAS_TEST_DECIMAL  the locale's decimal separator (LANG decides it)
//   PYTAGORAS_TEST_DPI      the DPI to run the program at (96 unless set)
//   PYTAGORAS_SHOTS_DIR     where to save screenshots, when set
#include "desktop.h"

#include "unit1/tform1definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

using namespace desktop;

namespace {

const std::wstring kCaption = Wide(unit1::TForm1Definition.window.caption);
// The application title: the program's file name without its extension.
const std::wstring kTitle = L"pytagoras";

std::string environment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

int testDpi()
{
    return std::atoi(environment("PYTAGORAS_TEST_DPI", "96").c_str());
}

int scaled(int pixels96)
{
    return MulDiv(pixels96, testDpi(), 96);
}

void saveShot(const std::wstring& name)
{
    const std::string folder = environment("PYTAGORAS_SHOTS_DIR", "");
    if (folder.empty())
        return;
    std::this_thread::sleep_for(300ms);  // let the last paint reach the screen
    std::wstring path = Wide(folder) + L"\\" + name;
    if (path[0] == L'/') {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        path = L"Z:" + path;
    }
    EXPECT_TRUE(SaveScreenshot(path)) << Narrow(path);
}

bool inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string describe(const RECT& r)
{
    char text[80];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// A fresh program with its main window shown, and its controls by name.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dpi = std::make_unique<DesktopDpi>(testDpi());
        m_program = std::make_unique<Program>(PYTAGORAS_EXE);
        ASSERT_NE(m_program->Id(), 0u) << "cannot start " << PYTAGORAS_EXE;
        ASSERT_TRUE(WaitFor([this] { return (m_form = FindTopLevel(m_program->Id(), kCaption)) != nullptr; }, 30s))
            << "no main window";
        m_edits = ChildrenOfClass(m_form, L"Edit");
        ASSERT_EQ(m_edits.size(), 3u);
        m_button1 = control("Button1");
        m_button2 = control("Button2");
        m_label4 = control("Label4");
        ASSERT_TRUE(m_button1 && m_button2 && m_label4);
        // The caret is in Edit1 when the window opens.
        ASSERT_TRUE(WaitFor([this] { return FocusOf(m_form) == m_edits[0]; })) << "Edit1 has no focus at first show";
    }

    void TearDown() override
    {
        if (m_program && !m_program->WaitForExit(0ms) && m_form && IsWindow(m_form)) {
            PostMessageW(m_form, WM_CLOSE, 0, 0);
            EXPECT_EQ(m_program->WaitForExit(), std::optional<DWORD>(0)) << "closing the window";
        }
        m_program.reset();
        m_dpi.reset();
    }

    // A control of the main window by its name in the window definition: the
    // fields in their stacking order, the others by the text they show.
    HWND control(std::string_view name) const
    {
        int field = 0;
        for (const unit1::ControlDefinition& c : unit1::TForm1Definition.controls) {
            if (c.kind == unit1::ControlKind::Edit) {
                if (c.name == name)
                    return m_edits[static_cast<std::size_t>(field)];
                ++field;
            } else if (c.name == name) {
                const std::wstring text = Wide(c.kind == unit1::ControlKind::Image ? c.accessibleName : c.text);
                return FindDescendant(m_form, c.kind == unit1::ControlKind::Button ? L"Button" : L"Static", text);
            }
        }
        return nullptr;
    }

    // Types the three sides as a user does: a click into Edit1, then Tab.
    void typeSides(const std::wstring& a, const std::wstring& b, const std::wstring& c)
    {
        Click(m_edits[0]);
        TypeText(a);
        PressKey(VK_TAB);
        TypeText(b);
        PressKey(VK_TAB);
        TypeText(c);
    }

    bool resultIs(const std::wstring& expected) const
    {
        return WaitFor([&] { return Text(m_label4) == expected; });
    }

    // The error box: a window of the program titled with its title.
    HWND waitForBox() const
    {
        HWND box = nullptr;
        WaitFor([&] { return (box = FindTopLevel(m_program->Id(), kTitle)) != nullptr; }, 15s);
        return box;
    }

    std::unique_ptr<DesktopDpi> m_dpi;
    std::unique_ptr<Program> m_program;
    HWND m_form = nullptr;
    std::vector<HWND> m_edits;
    HWND m_button1 = nullptr;
    HWND m_button2 = nullptr;
    HWND m_label4 = nullptr;
};

// The box's controls, for a failure's message.
std::string listControls(HWND box)
{
    std::string list;
    for (HWND child : Descendants(box))
        list += Narrow(ClassName(child)) + " #" + std::to_string(GetDlgCtrlID(child)) + " \"" +
                Narrow(Text(child)).substr(0, 60) + "\"\n";
    return list;
}

// The text without its line breaks: a box may break a long line anywhere.
std::wstring withoutLineBreaks(std::wstring text)
{
    std::erase_if(text, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
    return text;
}

// Whether the box shows the whole text in one of its controls, with the
// text's own line breaks where they are.
bool boxShows(HWND box, const std::wstring& text)
{
    const std::wstring whole = withoutLineBreaks(text);
    for (HWND child : Descendants(box)) {
        const std::wstring shown = Text(child);
        if (shown.find(text) != std::wstring::npos)
            return true;
        if (withoutLineBreaks(shown).find(whole) != std::wstring::npos)
            return true;
    }
    return false;
}

TEST_F(ProgramTest, SolvesInTheLocaleOfTheUser)
{
    const std::wstring decimal = Wide(environment("PYTAGORAS_TEST_DECIMAL", ","));
    typeSides(L"3", L"4", L"0");
    Click(m_button1);
    EXPECT_TRUE(resultIs(L"Prepona je dlh\u00e1: 5" + decimal + L"00")) << Narrow(Text(m_label4));
    // Digits in the locale's own format are read back.
    typeSides(L"0", L"4", L"5" + decimal + L"0");
    Click(m_button1);
    EXPECT_TRUE(resultIs(L"1. Odvesna je dlh\u00e1: 3" + decimal + L"00")) << Narrow(Text(m_label4));
    EXPECT_EQ(FocusOf(m_form), m_button1);
}

TEST_F(ProgramTest, ErrorBoxShowsTheTextAndOkGoesBackToTheButton)
{
    typeSides(L"3", L"x", L"0");
    Click(m_button1);
    const HWND box = waitForBox();
    ASSERT_TRUE(box) << "no error box";
    saveShot(L"errorbox.png");
    EXPECT_TRUE(boxShows(box, L"\"x\" is an invalid float.\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
                              L"Press Cancel to kill the program."));
    const HWND ok = DescendantWithId(box, IDOK);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(DescendantWithId(box, IDCANCEL));
    // The main window takes no input while the box is open.
    EXPECT_FALSE(IsWindowEnabled(m_form));
    Click(ok);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_button1; }));
    EXPECT_EQ(Text(m_label4), L"V\u00fdsledok");
    // No fault is left pending: the next press computes.
    Click(m_edits[1]);
    TypeText(L"4");
    Click(m_button1);
    EXPECT_TRUE(resultIs(L"Prepona je dlh\u00e1: 5" + Wide(environment("PYTAGORAS_TEST_DECIMAL", ",")) + L"00"));
}

struct EndingRow {
    const char* what;
    bool viaEscape;
};

class ErrorBoxEnds : public ProgramTest, public testing::WithParamInterface<EndingRow> {};

TEST_P(ErrorBoxEnds, TheProgramWithExitCodeZero)
{
    typeSides(L"6", L"0", L"5");  // a leg longer than the hypotenuse
    Click(m_button1);
    const HWND box = waitForBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(boxShows(box, L"Invalid floating point operation.\r\n"));
    if (GetParam().viaEscape) {
        PressKey(VK_ESCAPE);
    } else {
        const HWND cancel = DescendantWithId(box, IDCANCEL);
        ASSERT_TRUE(cancel) << listControls(box);
        Click(cancel);
    }
    EXPECT_EQ(m_program->WaitForExit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Win32, ErrorBoxEnds,
                         testing::Values(EndingRow{"Cancel", false}, EndingRow{"Escape", true}),
                         [](const auto& info) { return std::string(info.param.what); });

struct LongTextRow {
    const char* what;
    std::wstring pasted;
};

std::wstring words(std::size_t length)
{
    std::wstring text;
    while (text.size() < length)
        text += L"1234567 ";
    return text;
}

class LongMessage : public ProgramTest, public testing::WithParamInterface<LongTextRow> {};

// A long text that is no number comes back whole in the box, whose buttons
// stay on the screen; afterwards the window answers again with the other
// fields as they were.
TEST_P(LongMessage, KeepsTheButtonsOnTheScreen)
{
    typeSides(L"", L"4", L"0");
    // A paste from another program does not arrive under Wine on the test's
    // X server (its clipboard goes through the X selection): the text is put
    // into the field as a paste would leave it.
    SendMessageW(m_edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(GetParam().pasted.c_str()));
    ASSERT_EQ(Text(m_edits[0]), GetParam().pasted);
    Click(m_button1);
    const HWND box = waitForBox();
    ASSERT_TRUE(box);
    const RECT work = WorkArea(box);
    EXPECT_TRUE(inside(ScreenRect(box), work)) << describe(ScreenRect(box)) << " in " << describe(work);
    // The system labels its buttons in the desktop's language: they are
    // found by what they do.
    for (const int id : {IDOK, IDCANCEL}) {
        const HWND button = DescendantWithId(box, id);
        ASSERT_TRUE(button) << id;
        EXPECT_TRUE(IsWindowVisible(button));
        EXPECT_TRUE(inside(ScreenRect(button), work)) << id << " at " << describe(ScreenRect(button));
    }
    EXPECT_TRUE(boxShows(box, L"\"" + GetParam().pasted + L"\" is an invalid float."));
    if (std::string_view(GetParam().what) == "words")
        saveShot(L"errorbox-long.png");
    Click(DescendantWithId(box, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    EXPECT_EQ(Text(m_edits[1]), L"4");
    Click(m_edits[0]);
    TypeText(L"3");
    Click(m_button1);
    EXPECT_TRUE(resultIs(L"Prepona je dlh\u00e1: 5" + Wide(environment("PYTAGORAS_TEST_DECIMAL", ",")) + L"00"));
}

INSTANTIATE_TEST_SUITE_P(Win32, LongMessage,
                         testing::Values(LongTextRow{"words", words(60000)},
                                         // a word wider than the screen: the task dialog would not break it
                                         LongTextRow{"oneWord", std::wstring(3000, L'7') + L"x"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProgramTest, MatchesTheSharedDefinition)
{
    const auto& definition = unit1::TForm1Definition;
    const RECT client = ClientScreenRect(m_form);
    EXPECT_EQ(client.right - client.left, scaled(definition.window.clientWidth));
    EXPECT_EQ(client.bottom - client.top, scaled(definition.window.clientHeight));
    const RECT frame = ScreenRect(m_form);
    EXPECT_EQ(frame.left, definition.window.left);
    EXPECT_EQ(frame.top, definition.window.top);
    for (const unit1::ControlDefinition& c : definition.controls) {
        SCOPED_TRACE(std::string(c.name));
        const HWND window = control(c.name);
        ASSERT_TRUE(window);
        const RECT placed = RectInParent(window);
        EXPECT_EQ(placed.left, scaled(c.bounds.left));
        EXPECT_EQ(placed.top, scaled(c.bounds.top));
        if (c.kind == unit1::ControlKind::Edit) {
            EXPECT_EQ(placed.right - placed.left, scaled(c.bounds.width));
        }
        if (c.kind == unit1::ControlKind::Button || c.kind == unit1::ControlKind::Image) {
            EXPECT_EQ(placed.right - placed.left, scaled(c.bounds.width));
            EXPECT_EQ(placed.bottom - placed.top, scaled(c.bounds.height));
        }
    }
    saveShot(L"window-" + std::to_wstring(testDpi()) + L"dpi.png");
}

// Six presses of Tab from Edit1 walk the tab order round and on; Shift+Tab
// from Edit1 goes back to the last control.
TEST_F(ProgramTest, TabWalksTheTabOrder)
{
    std::vector<std::string_view> order(5);
    for (const unit1::ControlDefinition& c : unit1::TForm1Definition.controls)
        if (c.tabOrder >= 0)
            order.at(static_cast<std::size_t>(c.tabOrder)) = c.name;
    for (int press = 1; press <= 6; ++press) {
        PressKey(VK_TAB);
        const std::string_view expected = order[static_cast<std::size_t>(press % 5)];
        EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == control(expected); }, 3s)) << "press " << press << ": " << expected;
    }
    Click(m_edits[0]);
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == control(order.back()); }, 3s));
}

// Enter in a field selects its text and presses no button; Enter on a button
// presses it; Escape does nothing; the arrow keys on a button move the focus.
TEST_F(ProgramTest, KeysActAsTheWindowSays)
{
    typeSides(L"3", L"4", L"0");
    PressKey(VK_RETURN);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Text(m_label4), L"V\u00fdsledok");
    DWORD start = 1, end = 0;
    SendMessageW(m_edits[2], EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 1u);
    PressKey(VK_ESCAPE);
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_button1; }));
    PressKey(VK_RETURN);
    EXPECT_TRUE(resultIs(L"Prepona je dlh\u00e1: 5" + Wide(environment("PYTAGORAS_TEST_DECIMAL", ",")) + L"00"));
    PressKey(VK_LEFT);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_edits[2]; }));
    Click(m_button2);  // the clear button: focused now
    ASSERT_TRUE(WaitFor([&] { return Text(m_edits[0]).empty() && Text(m_edits[2]).empty(); }));
    Click(m_edits[0]);
    TypeText(L"9");
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_button2; }));
    PressKey(VK_SPACE);
    EXPECT_TRUE(WaitFor([&] { return Text(m_edits[0]).empty(); }));
    PressKey(VK_DOWN);
    EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_edits[0]; }));
}

// A result wider than the room left of the picture runs under it: where the
// picture is opaque (its small square, client x 290 to 330 at 96 DPI) the
// screen does not change, where it is transparent the text shows.
TEST_F(ProgramTest, LongResultRunsUnderThePicture)
{
    const RECT client = ClientScreenRect(m_form);
    auto band = [&](int left, int right) {
        return RECT{client.left + scaled(left), client.top + scaled(273), client.left + scaled(right),
                    client.top + scaled(289)};
    };
    const RECT underSquare = band(292, 329);
    const RECT rightOfSquare = band(332, 419);
    // Once the first paint has settled.
    std::vector<COLORREF> squareBefore;
    ASSERT_TRUE(WaitFor([&] {
        auto now = ScreenPixels(underSquare);
        return std::exchange(squareBefore, now) == now;
    }));
    const auto rightBefore = ScreenPixels(rightOfSquare);
    typeSides(L"1e30", L"1e30", L"0");
    Click(m_button1);
    ASSERT_TRUE(WaitFor([&] { return Text(m_label4).size() > 40; })) << Narrow(Text(m_label4));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ScreenPixels(underSquare), squareBefore);
    EXPECT_NE(ScreenPixels(rightOfSquare), rightBefore);
    saveShot(L"window-long-result-" + std::to_wstring(testDpi()) + L"dpi.png");
}

}  // namespace
