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
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_TRUE(WaitUntilDrawn(screen)) << "the screen did not settle for " << Narrow(name);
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

// The box's controls, for a failure's message.
std::string listControls(HWND box)
{
    std::string list;
    for (HWND child : Descendants(box))
        list += Narrow(ClassName(child)) + " #" + std::to_string(GetDlgCtrlID(child)) + " \"" +
                Narrow(Text(child)).substr(0, 60) + "\"\n";
    return list;
}

// The control of the box that shows its text: the one with the longest text.
HWND messageControl(HWND box)
{
    HWND longest = nullptr;
    LRESULT longestLength = -1;
    for (HWND child : Descendants(box)) {
        const LRESULT length = SendMessageW(child, WM_GETTEXTLENGTH, 0, 0);
        if (length > longestLength) {
            longest = child;
            longestLength = length;
        }
    }
    return longest;
}

// A fresh program with its main window shown, and its controls by name.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dpi = std::make_unique<DesktopDpi>(testDpi());
        m_program = std::make_unique<Program>(PYTAGORAS_EXE);
        ASSERT_NE(m_program->Id(), 0u) << "cannot start " << PYTAGORAS_EXE;
        ASSERT_TRUE(WaitFor([this] { return (m_form = FindTopLevel(m_program->Id(), kCaption)) != nullptr; }, 60s))
            << "no main window on the screen within a minute";
        // The window shows with every control in it.
        m_edits = ChildrenOfClass(m_form, L"Edit");
        ASSERT_EQ(m_edits.size(), 3u);
        m_button1 = control("Button1");
        m_button2 = control("Button2");
        m_label4 = control("Label4");
        ASSERT_TRUE(m_button1 && m_button2 && m_label4);
        ASSERT_TRUE(WaitUntilDrawn(m_form)) << "the main window was not drawn within 30 s";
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

    // The error box: a window of the program titled with its title, owned
    // by the main window (the task-bar entry has that title too and no
    // owner). It shows whole: the moment it is on the screen it has its
    // message and its OK button; then it is drawn.
    // shownAt and drawnAt, when given, take the times the box was first
    // seen and seen drawn.
    HWND waitForBox(std::chrono::seconds timeout = 60s, std::chrono::steady_clock::time_point* shownAt = nullptr,
                    std::chrono::steady_clock::time_point* drawnAt = nullptr) const
    {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindOwnedTopLevel(m_program->Id(), kTitle)) != nullptr; }, timeout)) {
            ADD_FAILURE() << "no error box on the screen within " << timeout.count() << " s";
            return nullptr;
        }
        if (shownAt)
            *shownAt = std::chrono::steady_clock::now();
        EXPECT_TRUE(DescendantWithId(box, IDOK) && SendMessageW(messageControl(box), WM_GETTEXTLENGTH, 0, 0) > 0)
            << "the box showed before its message and its OK button were in it:\n"
            << listControls(box);
        EXPECT_TRUE(WaitUntilDrawn(box)) << "the box was not drawn within 30 s";
        if (drawnAt)
            *drawnAt = std::chrono::steady_clock::now();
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
    EXPECT_TRUE(boxShows(box,
                         L"\"x\" is an invalid float.\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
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

std::wstring words(std::size_t length)
{
    std::wstring text;
    while (text.size() < length)
        text += L"1234567 ";
    return text;
}

// The box's two forms: the task dialog for a short text, the program's own
// box with a scrolling text for a long one.
const std::wstring kShortField = L"x";
const std::wstring kLongField = words(6000);

// The box text as the box shows it for a field's text, with its line breaks
// as CR LF.
std::wstring boxTextFor(const std::wstring& field)
{
    return L"\"" + field +
           L"\" is an invalid float.\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
           L"Press Cancel to kill the program.";
}

struct KeyRow {
    const char* what;
    const std::wstring* field;  // null: a leg longer than the hypotenuse
    WORD key;                   // 0: a click on Cancel
    WORD modifier;              // 0: none
    bool chooseOk;
};

class ErrorBoxKeys : public ProgramTest, public testing::WithParamInterface<KeyRow> {};

// In both forms the box offers its own "&OK" (the default) and "Cancel",
// whatever the desktop's language, drawn inside the box on the screen; O,
// Alt+O and Enter choose OK and the program goes on; Escape, Alt+F4 and
// Cancel end it with exit code 0.
TEST_P(ErrorBoxKeys, ChooseAsTheButtonsSay)
{
    const KeyRow& row = GetParam();
    if (row.field)
        SendMessageW(m_edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.field->c_str()));
    else
        typeSides(L"6", L"0", L"5");
    Click(m_button1);
    const HWND box = waitForBox();
    ASSERT_TRUE(box) << "no error box";
    if (!row.field) {
        EXPECT_TRUE(boxShows(box, L"Invalid floating point operation.\r\n"));
    }
    const HWND ok = DescendantWithId(box, IDOK);
    const HWND cancel = DescendantWithId(box, IDCANCEL);
    ASSERT_TRUE(ok && cancel) << listControls(box);
    EXPECT_EQ(Text(ok), L"&OK");
    EXPECT_EQ(Text(cancel), L"Cancel");
    EXPECT_TRUE(GetWindowLongPtrW(ok, GWL_STYLE) & BS_DEFPUSHBUTTON);
    const RECT boxRect = ScreenRect(box);
    const RECT work = WorkArea(box);
    for (const HWND button : {ok, cancel}) {
        EXPECT_TRUE(IsWindowVisible(button));
        EXPECT_TRUE(inside(ScreenRect(button), ClientScreenRect(box)))
            << describe(ScreenRect(button)) << " in " << describe(ClientScreenRect(box));
    }
    EXPECT_TRUE(inside(boxRect, work)) << describe(boxRect) << " in " << describe(work);
    // OK has the focus.
    EXPECT_TRUE(WaitFor([&] { return FocusOf(box) == ok; })) << "OK did not take the focus";
    if (row.key == 0) {
        Click(cancel);
    } else if (row.modifier) {
        PressKey(row.key, {row.modifier});
    } else {
        PressKey(row.key);
    }
    if (row.chooseOk) {
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
        EXPECT_FALSE(m_program->WaitForExit(300ms));
        EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_button1; }));
    } else {
        EXPECT_EQ(m_program->WaitForExit(), std::optional<DWORD>(0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Win32, ErrorBoxKeys,
    testing::Values(
        KeyRow{"short_O", &kShortField, 'O', 0, true}, KeyRow{"short_AltO", &kShortField, 'O', VK_MENU, true},
        KeyRow{"short_Enter", &kShortField, VK_RETURN, 0, true}, KeyRow{"short_Escape", nullptr, VK_ESCAPE, 0, false},
        KeyRow{"short_AltF4", &kShortField, VK_F4, VK_MENU, false}, KeyRow{"short_Cancel", nullptr, 0, 0, false},
        KeyRow{"long_O", &kLongField, 'O', 0, true}, KeyRow{"long_AltO", &kLongField, 'O', VK_MENU, true},
        KeyRow{"long_Enter", &kLongField, VK_RETURN, 0, true}, KeyRow{"long_Escape", &kLongField, VK_ESCAPE, 0, false},
        KeyRow{"long_AltF4", &kLongField, VK_F4, VK_MENU, false}, KeyRow{"long_Cancel", &kLongField, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.what); });

// The text on the clipboard, or nothing.
std::wstring clipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Where the text control draws a character, in its client area. The rich
// edit control answers as the plain one does for offsets below 0x40000.
POINT characterPosition(HWND edit, std::size_t offset)
{
    const LRESULT position = SendMessageW(edit, EM_POSFROMCHAR, offset, 0);
    return {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

struct LongTextRow {
    const char* what;
    std::wstring pasted;
    bool scrolls;  // taller than the screen: the box fills its height and the text scrolls
};

class LongMessage : public ProgramTest, public testing::WithParamInterface<LongTextRow> {};

// A long text that is no number comes back whole and unchanged in the box,
// which is as tall as its text up to the screen and keeps its buttons inside
// it; afterwards the window answers again with the other fields as they were.
TEST_P(LongMessage, ShowsTheWholeTextWithTheButtonsOnTheScreen)
{
    const LongTextRow& row = GetParam();
    typeSides(L"", L"4", L"0");
    // A paste from another program does not arrive under Wine on the test's
    // X server (its clipboard goes through the X selection): the text is put
    // into the field as a paste would leave it.
    SendMessageW(m_edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.pasted.c_str()));
    ASSERT_EQ(Text(m_edits[0]), row.pasted);
    const auto clicked = std::chrono::steady_clock::now();
    Click(m_button1);
    std::chrono::steady_clock::time_point shown;
    std::chrono::steady_clock::time_point drawn;
    const HWND box = waitForBox(180s, &shown, &drawn);
    ASSERT_TRUE(box);
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto upAfter = duration_cast<milliseconds>(shown - clicked);
    // Drawn: seen still over three reads a tenth of a second apart.
    std::printf("%zu characters: box up %lld ms after the click, drawn and still %lld ms after it\n", row.pasted.size(),
                static_cast<long long>(upAfter.count()),
                static_cast<long long>(duration_cast<milliseconds>(drawn - clicked).count()));
    RecordProperty("box_up_ms", static_cast<int>(upAfter.count()));

    // The message's own characters, with the box's line breaks only.
    const HWND text = messageControl(box);
    EXPECT_TRUE(Text(text) == boxTextFor(row.pasted)) << "the box changed the text";  // EXPECT_EQ would print it
    const RECT work = WorkArea(box);
    const RECT boxRect = ScreenRect(box);
    EXPECT_TRUE(inside(boxRect, work)) << describe(boxRect) << " in " << describe(work);
    for (const int id : {IDOK, IDCANCEL}) {
        const HWND button = DescendantWithId(box, id);
        ASSERT_TRUE(button) << id;
        EXPECT_TRUE(IsWindowVisible(button));
        EXPECT_TRUE(inside(ScreenRect(button), ClientScreenRect(box))) << id << " at " << describe(ScreenRect(button));
    }
    // Where the lines are drawn: the first two tell the line height.
    RECT textArea{};
    SendMessageW(text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&textArea));
    const auto secondLine = static_cast<std::size_t>(SendMessageW(text, EM_LINEINDEX, 1, 0));
    const LONG lineHeight = characterPosition(text, secondLine).y - characterPosition(text, 0).y;
    ASSERT_GT(lineHeight, 0);
    const auto lines = static_cast<LONG>(SendMessageW(text, EM_GETLINECOUNT, 0, 0));
    if (row.scrolls) {
        EXPECT_GE(boxRect.bottom - boxRect.top, (work.bottom - work.top) * 3 / 4) << describe(boxRect);
        EXPECT_GT(lines * lineHeight, textArea.bottom - textArea.top) << "the whole text is in sight";
    } else {
        // The end is in sight, with at most a line's room below it.
        const POINT last = characterPosition(text, Text(text).size() - 1);
        EXPECT_GE(last.y, textArea.top);
        EXPECT_LE(last.y + lineHeight, textArea.bottom);
        EXPECT_LE(textArea.bottom - (last.y + lineHeight), lineHeight)
            << describe(textArea) << " last line at " << last.y;
    }
    if (std::string_view(row.what) == "words")
        saveShot(L"errorbox-long.png");
    // Ctrl+C in the text copies the message as it is.
    Click(text);
    PressKey('C', {VK_CONTROL});
    EXPECT_TRUE(WaitFor([&] { return clipboardText() == boxTextFor(row.pasted); })) << "the copy differs";
    Click(DescendantWithId(box, IDOK));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 30s));
    EXPECT_EQ(Text(m_edits[1]), L"4");
    Click(m_edits[0]);
    TypeText(L"3");
    Click(m_button1);
    EXPECT_TRUE(resultIs(L"Prepona je dlh\u00e1: 5" + Wide(environment("PYTAGORAS_TEST_DECIMAL", ",")) + L"00"));
}

INSTANTIATE_TEST_SUITE_P(Win32, LongMessage,
                         testing::Values(LongTextRow{"words", words(60000), true},
                                         // a word wider than the screen: the task dialog would not break it
                                         LongTextRow{"oneWord", std::wstring(3000, L'7') + L"x", false}),
                         [](const auto& info) { return std::string(info.param.what); });

struct PlaceRow {
    const char* what;
    const std::wstring* field;
};

class ErrorBoxPlace : public ProgramTest, public testing::WithParamInterface<PlaceRow> {};

// The box opens at the same place each time: centred over the window, on the
// screen.
TEST_P(ErrorBoxPlace, IsTheSameEveryTime)
{
    std::vector<RECT> places;
    for (int time = 0; time < 2; ++time) {
        SendMessageW(m_edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(GetParam().field->c_str()));
        Click(m_button1);
        const HWND box = waitForBox();
        ASSERT_TRUE(box) << "no error box the " << time + 1 << ". time";
        // Drawn and still: where the window manager leaves it.
        places.push_back(ScreenRect(box));
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    }
    EXPECT_EQ(describe(places[1]), describe(places[0]));
    const RECT form = ScreenRect(m_form);
    const RECT work = WorkArea(m_form);
    const LONG boxCentre = (places[0].left + places[0].right) / 2;
    const LONG formCentre = (form.left + form.right) / 2;
    EXPECT_TRUE(inside(places[0], work)) << describe(places[0]);
    // Centred across the window where the screen leaves room for it.
    if (places[0].left > work.left && places[0].right < work.right) {
        EXPECT_LE(std::abs(boxCentre - formCentre), 2) << describe(places[0]) << " over " << describe(form);
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, ErrorBoxPlace,
                         testing::Values(PlaceRow{"short", &kShortField}, PlaceRow{"long", &kLongField}),
                         [](const auto& info) { return std::string(info.param.what); });

// The last columns that hold ink in the rows top to bottom of a picture
// (row by row, width wide), each column top to bottom.
std::vector<std::vector<COLORREF>> endOfInk(const std::vector<COLORREF>& pixels, int width, int top, int bottom,
                                            int columns)
{
    auto column = [&](int x) {
        std::vector<COLORREF> c;
        for (int y = top; y < bottom; ++y)
            c.push_back(pixels[static_cast<std::size_t>(y * width + x)]);
        return c;
    };
    const std::vector<COLORREF> blank(static_cast<std::size_t>(bottom - top), pixels.front());
    int end = width;
    while (end > 0 && column(end - 1) == blank)
        --end;
    std::vector<std::vector<COLORREF>> ink;
    for (int x = std::max(0, end - columns); x < end; ++x)
        ink.push_back(column(x));
    return ink;
}

// The rows of a picture that hold ink, as [first, last + 1) per line of text.
std::vector<std::pair<int, int>> inkLines(const std::vector<COLORREF>& pixels, int width)
{
    std::vector<std::pair<int, int>> lines;
    const int height = static_cast<int>(pixels.size()) / width;
    for (int y = 0; y < height; ++y) {
        const auto row = pixels.begin() + y * width;
        const bool ink = std::any_of(row, row + width, [&](COLORREF c) { return c != pixels.front(); });
        if (ink && (lines.empty() || lines.back().second != y))
            lines.push_back({y, y + 1});
        else if (ink)
            lines.back().second = y + 1;
    }
    return lines;
}

// A field's text that reads right to left, or holds a direction control,
// stays inside its quotation marks: the box's own words read left to right,
// and the message's last line ends in '" is an invalid float.' drawn as for
// a plain field, also where the box breaks the quoted text into lines.
// (Wine draws the isolation marks as spaces, so the start of a line moves.)
TEST_F(ProgramTest, QuotedTextCannotReorderTheBoxsWords)
{
    auto messageLineEnd = [&](const std::wstring& field, const wchar_t* shot) {
        SendMessageW(m_edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(field.c_str()));
        Click(m_button1);
        const HWND box = waitForBox();
        EXPECT_TRUE(box) << "no error box";
        if (!box)
            return std::vector<std::vector<COLORREF>>{};
        const HWND text = messageControl(box);
        const RECT shown = ClientScreenRect(text);
        const int width = shown.right - shown.left;
        const auto pixels = ScreenPixels(shown);
        if (shot)
            saveShot(shot);
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
        // The message's last line: above the two lines that end the box.
        const auto lines = inkLines(pixels, width);
        EXPECT_GE(lines.size(), 3u);
        if (lines.size() < 3)
            return std::vector<std::vector<COLORREF>>{};
        const auto [top, bottom] = lines[lines.size() - 3];
        return endOfInk(pixels, width, top, bottom, scaled(80));
    };
    const std::wstring withOverride = L"123\u202e";
    SendMessageW(m_edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(withOverride.c_str()));
    Click(m_button1);
    const HWND box = waitForBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(Text(messageControl(box)), boxTextFor(L"\u2068" + withOverride + L"\u202c\u2069"));
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));

    const auto plain = messageLineEnd(L"123", nullptr);
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(scaled(80)));
    EXPECT_TRUE(messageLineEnd(withOverride, L"errorbox-override.png") == plain);
    EXPECT_TRUE(messageLineEnd(L"\u05d0\u05d1\u202e", nullptr) == plain);
    // Broken into lines by the box, the override on the last one.
    EXPECT_TRUE(messageLineEnd(words(300) + L"\u202e", L"errorbox-override-lines.png") == plain);
    // The long box keeps the message's own characters and sets the quoted
    // text apart only where it draws it.
    const std::wstring longField = L"\u05d0\u202e " + kLongField;
    SendMessageW(m_edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longField.c_str()));
    Click(m_button1);
    const HWND longBox = waitForBox();
    ASSERT_TRUE(longBox);
    EXPECT_TRUE(Text(messageControl(longBox)) == boxTextFor(longField));
    saveShot(L"errorbox-long-override.png");
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(longBox) || !IsWindowVisible(longBox); }));
}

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
        EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == control(expected); }))
            << "press " << press << ": " << expected;
    }
    Click(m_edits[0]);
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == control(order.back()); }))
        << "Shift+Tab did not reach the last control";
}

// Enter in a field selects its text and presses no button; Enter on a button
// presses it; Escape does nothing; the arrow keys on a button move the focus.
TEST_F(ProgramTest, KeysActAsTheWindowSays)
{
    typeSides(L"3", L"4", L"0");
    PressKey(VK_RETURN);
    // Enter has been handled once the field's text is selected; a press of
    // the button would have set the result in the same handling.
    DWORD start = 1, end = 0;
    EXPECT_TRUE(WaitFor([&] {
        SendMessageW(m_edits[2], EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return start == 0 && end == 1;
    })) << "Enter did not select the field's text: "
        << start << " to " << end;
    EXPECT_EQ(Text(m_label4), L"V\u00fdsledok");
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

// Runs a Linux program (its arguments as a Windows command line writes
// them) on the X server that shows Wine's desktop, through x-run.sh, which
// tells when it has ended; whether it succeeded within a minute.
bool runOnX(const std::wstring& program, const std::wstring& arguments)
{
    static int runs = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring status = std::wstring(temp) + L"pytagoras-x-run-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(++runs);
    DeleteFileW(status.c_str());
    // The Linux side names the file by its Linux path.
    using ToUnix = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    char* const converted = toUnix ? toUnix(status.c_str()) : nullptr;
    const std::string linuxStatus = converted ? converted : "";
    if (converted)
        HeapFree(GetProcessHeap(), 0, converted);
    if (linuxStatus.empty())
        return false;
    std::wstring commandLine =
        L"\"" + WindowsPath(PYTAGORAS_X_RUN) + L"\" \"" + Wide(linuxStatus) + L"\" \"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!WaitFor([&] { return GetFileAttributesW(status.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60s))
        return false;
    const HANDLE file = CreateFileW(status.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    char text[16] = {};
    DWORD read = 0;
    if (file != INVALID_HANDLE_VALUE) {
        ReadFile(file, text, sizeof text - 1, &read, nullptr);
        CloseHandle(file);
    }
    DeleteFileW(status.c_str());
    return read > 0 && text[0] == '0' && (text[1] == '\n' || text[1] == '\0');
}

// Input as the X server hands it to the program, the way a Linux desktop's
// keyboard reaches it.
bool xdotool(const std::wstring& arguments)
{
    return runOnX(L"xdotool", arguments);
}

// The window activated by the window manager, as a click on its task-bar
// entry or Alt+Tab does.
bool xActivate(const std::wstring& name)
{
    return runOnX(Wide(PYTAGORAS_X_ACTIVATE), L"\"" + name + L"\"");
}

// Waits until the desktop shows the window it lists with the name in the
// state ("Normal" or "Iconic"), as a user sees it before acting on it.
bool xWaitForState(const std::wstring& name, const std::wstring& state)
{
    return runOnX(Wide(PYTAGORAS_X_WAIT_STATE), L"\"" + name + L"\" " + state);
}

enum class Activation { WindowManager, TaskBarEntry, AltTab };

struct ActivationRow {
    const char* what;
    Activation activation;
};

class KeysAfterActivation : public ProgramTest, public testing::WithParamInterface<ActivationRow> {
protected:
    // The window activated on the Linux desktop, through the X server and
    // the window manager.
    bool activate(Activation activation) const
    {
        switch (activation) {
        case Activation::WindowManager:
            return WaitFor([&] { return xActivate(kCaption); }, 30s);
        case Activation::TaskBarEntry:
            // A click on the entry activates the application's own window.
            return WaitFor([&] { return xActivate(kTitle); }, 30s);
        case Activation::AltTab:
            return xdotool(L"key alt+Tab");
        }
        return false;
    }
};

// However the window is activated, the keyboard focus is where it was and
// every key reaches the window's own controls: typed through the X server,
// and through the system's input after a click into the first field, where
// the second field's text then goes on to the error box.
TEST_P(KeysAfterActivation, NoKeyIsLost)
{
    typeSides(L"3", L"", L"");
    Click(m_edits[1]);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_edits[1]; }));
    ASSERT_TRUE(activate(GetParam().activation)) << "the desktop did not activate the window";
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_form) && GetForegroundWindow() == m_form; }))
        << "the window is not the active one";
    EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_edits[1]; })) << "Edit2 lost the focus";
    ASSERT_TRUE(xdotool(L"type --delay 20 4"));
    ASSERT_TRUE(xdotool(L"key --delay 20 Tab"));
    ASSERT_TRUE(xdotool(L"type --delay 20 0"));
    ASSERT_TRUE(xdotool(L"key --delay 20 Tab Return"));
    const std::wstring decimal = Wide(environment("PYTAGORAS_TEST_DECIMAL", ","));
    EXPECT_TRUE(resultIs(L"Prepona je dlh\u00e1: 5" + decimal + L"00")) << Narrow(Text(m_label4));

    Click(m_button2);
    ASSERT_TRUE(WaitFor([&] {
        return Text(m_edits[0]).empty() && Text(m_edits[1]).empty() && Text(m_edits[2]).empty();
    })) << "Znovu did not empty the fields";
    Click(m_edits[0]);
    TypeText(L"0");
    PressKey(VK_TAB);
    TypeText(L"0");
    PressKey(VK_TAB);
    TypeText(L"p\u00e4\u0165");
    PressKey(VK_TAB);
    PressKey(VK_RETURN);
    const HWND box = waitForBox();
    EXPECT_EQ(Text(m_edits[0]), L"0");
    EXPECT_EQ(Text(m_edits[1]), L"0");
    EXPECT_EQ(Text(m_edits[2]), L"p\u00e4\u0165");
    ASSERT_TRUE(box) << "the press did not open the error box";
    EXPECT_TRUE(boxShows(box, boxTextFor(L"p\u00e4\u0165")));
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
}

INSTANTIATE_TEST_SUITE_P(Win32, KeysAfterActivation,
                         testing::Values(ActivationRow{"windowManager", Activation::WindowManager},
                                         ActivationRow{"taskBarEntry", Activation::TaskBarEntry},
                                         ActivationRow{"altTab", Activation::AltTab}),
                         [](const auto& info) { return std::string(info.param.what); });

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
    // The window is drawn: the fixture waits for that.
    const std::vector<COLORREF> squareBefore = ScreenPixels(underSquare);
    const auto rightBefore = ScreenPixels(rightOfSquare);
    typeSides(L"1e30", L"1e30", L"0");
    Click(m_button1);
    ASSERT_TRUE(WaitFor([&] { return Text(m_label4).size() > 40; })) << Narrow(Text(m_label4));
    // The text drawn where the picture lets it show, and the window still.
    EXPECT_TRUE(WaitFor([&] { return ScreenPixels(rightOfSquare) != rightBefore; }))
        << "the result was not drawn right of the picture's square";
    EXPECT_TRUE(WaitUntilDrawn(m_form)) << "the window did not settle after the press";
    EXPECT_EQ(ScreenPixels(underSquare), squareBefore);
    saveShot(L"window-long-result-" + std::to_wstring(testDpi()) + L"dpi.png");
}

// The task-bar entries of a process, once it shows one: the entry appears
// after the window's first picture.
std::vector<HWND> entriesOnceShown(DWORD processId)
{
    std::vector<HWND> entries;
    WaitFor([&] { return !(entries = TaskBarWindows(processId)).empty(); });
    return entries;
}

// Wine has no task bar of its own: what stands for it here is the list a task
// bar and Alt+Tab take their entries from (TaskBarWindows). The entry's icon
// is a handle of the program's own, which Wine draws in no other process:
// taskbar_x11.py reads it as the X desktop gets it.
TEST_F(ProgramTest, TaskBarEntryShowsTheApplicationTitle)
{
    const std::vector<HWND> entries = entriesOnceShown(m_program->Id());
    ASSERT_EQ(entries.size(), 1u);
    const HWND entry = entries[0];
    EXPECT_EQ(Text(entry), kTitle);
    // The window keeps its caption and has no entry of its own.
    EXPECT_NE(entry, m_form);
    EXPECT_EQ(Text(m_form), kCaption);
    EXPECT_EQ(GetWindow(m_form, GW_OWNER), entry);
    EXPECT_FALSE(GetWindowLongPtrW(m_form, GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(ProgramTest, MinimiseRestoreAndCloseGoThroughTheTaskBarEntry)
{
    const std::vector<HWND> entries = entriesOnceShown(m_program->Id());
    ASSERT_EQ(entries.size(), 1u);
    const HWND entry = entries[0];
    const RECT frame = ScreenRect(m_form);
    // The window's minimise command: the entry stays, minimised, and the
    // window leaves the screen.
    PostMessageW(m_form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(entry) && !IsWindowVisible(m_form); }));
    EXPECT_EQ(TaskBarWindows(m_program->Id()), entries);
    // The desktop shows the entry minimised before anyone can click it there.
    ASSERT_TRUE(xWaitForState(kTitle, L"Iconic")) << "the desktop did not minimise the entry";
    // A click on the entry restores the window where it was, active.
    PostMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsIconic(entry) && IsWindowVisible(m_form) && !IsIconic(m_form); }));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == m_form; }));
    EXPECT_EQ(describe(ScreenRect(m_form)), describe(frame));
    // Input reaches the window once it is back on the screen, drawn.
    ASSERT_TRUE(WaitUntilDrawn(m_form)) << "the restored window was not drawn";
    typeSides(L"3", L"4", L"0");
    Click(m_button1);
    EXPECT_TRUE(resultIs(L"Prepona je dlh\u00e1: 5" + Wide(environment("PYTAGORAS_TEST_DECIMAL", ",")) + L"00"))
        << "fields: \"" << Narrow(Text(m_edits[0])) << "\", \"" << Narrow(Text(m_edits[1])) << "\", \""
        << Narrow(Text(m_edits[2])) << "\"";
    // The entry's close command closes the window, which ends the program.
    PostMessageW(entry, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(m_program->WaitForExit(), std::optional<DWORD>(0));
}

// With the error box open, the entry's minimise takes the box along, and
// restoring brings it back, active, still answering OK.
TEST_F(ProgramTest, TheErrorBoxGoesAndComesBackWithTheEntry)
{
    const std::vector<HWND> entries = entriesOnceShown(m_program->Id());
    ASSERT_EQ(entries.size(), 1u);
    const HWND entry = entries[0];
    typeSides(L"3", L"x", L"0");
    Click(m_button1);
    const HWND box = waitForBox();
    ASSERT_TRUE(box) << "no error box";
    PostMessageW(entry, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(entry) && !IsWindowVisible(m_form) && !IsWindowVisible(box); }))
        << "window visible " << IsWindowVisible(m_form) << ", box visible " << IsWindowVisible(box);
    ASSERT_TRUE(xWaitForState(kTitle, L"Iconic")) << "the desktop did not minimise the entry";
    PostMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_form) && IsWindowVisible(box); }));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == box; }));
    const HWND ok = DescendantWithId(box, IDOK);
    ASSERT_TRUE(ok);
    Click(ok);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    EXPECT_TRUE(WaitFor([&] { return FocusOf(m_form) == m_button1; }));
}

// A renamed copy of the program shows its own name on the task bar.
TEST(RenamedProgram, ShowsItsOwnNameOnTheTaskBar)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"pytagoras-renamed";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + L"\\tri.old.exe";
    ASSERT_TRUE(CopyFileW(WindowsPath(PYTAGORAS_EXE).c_str(), copy.c_str(), FALSE));
    {
        Program program(Narrow(copy));
        HWND form = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (form = FindTopLevel(program.Id(), kCaption)) != nullptr; }, 30s));
        const std::vector<HWND> entries = entriesOnceShown(program.Id());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(Text(entries[0]), L"tri.old");
        PostMessageW(entries[0], WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    }
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
