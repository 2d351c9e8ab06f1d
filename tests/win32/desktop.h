// SPDX-License-Identifier: MIT
// A user at a Windows desktop, for the tests of the real program: starts it,
// finds its windows, reads what they show and sends real keyboard and mouse
// input where a control is drawn. Runs under the same Wine server as the
// program, so both share one desktop.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

using namespace std::chrono_literals;

// Polls condition until it holds or timeout passes; returns whether it held.
// The limit is generous: a slow or busy machine only makes a test slower.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30s);

// A path as Windows programs take it: a Unix path is read through drive Z:.
std::wstring WindowsPath(const std::string& path);

// A started program, ended (if it still runs) with its owner.
class Program {
public:
    // path: the .exe, a Windows path or a Unix path (read through drive Z:).
    explicit Program(const std::string& path, const std::wstring& arguments = L"");
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    DWORD Id() const noexcept { return m_process.dwProcessId; }
    // The exit code once the program has ended within timeout, else nothing.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout = 30s);

private:
    PROCESS_INFORMATION m_process{};
};

// The visible top-level window of a process with the caption, or null.
HWND FindTopLevel(DWORD processId, const std::wstring& caption);
// The same among the windows that another window owns (dialogs), or null.
HWND FindOwnedTopLevel(DWORD processId, const std::wstring& caption);

// Whether a part of the screen is drawn as its user sees it: it shows more
// than one colour and stays the same over a few reads (no paint under way).
// Waits up to timeout for it.
bool WaitUntilDrawn(const RECT& area, std::chrono::milliseconds timeout = 30s);
// The same for a visible window's part of the screen.
bool WaitUntilDrawn(HWND window, std::chrono::milliseconds timeout = 30s);

// The windows of a process that the task bar and Alt+Tab list: visible
// top-level windows that no window owns and that are no tool windows.
std::vector<HWND> TaskBarWindows(DWORD processId);

// The window's text, asked of the window itself (a control's text lives in
// its process); empty if the window's thread does not answer within a
// minute.
std::wstring Text(HWND window);
std::wstring ClassName(HWND window);
// The window's rectangle on the screen, and its client area's.
RECT ScreenRect(HWND window);
RECT ClientScreenRect(HWND window);
// The rectangle of a child relative to its parent's client area.
RECT RectInParent(HWND child);

// The direct children of a window, top of the stacking order first.
std::vector<HWND> Children(HWND parent);
// The children of a class (case-insensitive), top first.
std::vector<HWND> ChildrenOfClass(HWND parent, const std::wstring& className);
// Every descendant of a window.
std::vector<HWND> Descendants(HWND parent);
// The first descendant of a class whose text is text, or null.
HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring& text);

// The first button among the descendants with the control id (IDOK,
// IDCANCEL), or null.
HWND DescendantWithId(HWND parent, int id);

// The window with the keyboard focus in the thread that owns window.
HWND FocusOf(HWND window);

// Input, as the user makes it.
void ClickAt(POINT screenPoint);
// A left click at the middle of a window as it is drawn on the screen.
void Click(HWND window);
void TypeText(const std::wstring& text);
// A key pressed and released with the given modifier keys (VK_SHIFT,
// VK_CONTROL, VK_MENU) held.
void PressKey(WORD key, std::initializer_list<WORD> modifiers = {});

// The work area of the monitor that shows window.
RECT WorkArea(HWND window);

// The colours of a rectangle of the screen, row by row.
std::vector<COLORREF> ScreenPixels(const RECT& rect);

// Saves the whole screen, or the part of it in area, as a PNG file.
bool SaveScreenshot(const std::wstring& path, const RECT* area = nullptr);

// The desktop's DPI for the programs started while it lives, as the display
// settings store it; put back afterwards.
class DesktopDpi {
public:
    explicit DesktopDpi(int dpi);
    DesktopDpi(const DesktopDpi&) = delete;
    DesktopDpi& operator=(const DesktopDpi&) = delete;
    ~DesktopDpi();

private:
    DWORD m_previous = 0;
    bool m_hadValue = false;
};

// UTF-8 <-> UTF-16 for messages and definitions.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace desktop
