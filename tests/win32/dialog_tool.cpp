// SPDX-License-Identifier: MIT
// A user's eyes and hands at a Windows dialog, for test scripts (the
// installer's test reads the installer's boxes with it and presses their
// buttons). Runs under the same Wine server as the program it looks at.
//   win32_dialog_tool texts TEXT        prints the caption, then each visible
//                                       control as CLASS<tab>ID<tab>TEXT
//   win32_dialog_tool press TEXT ID     clicks button ID where it is drawn
//   win32_dialog_tool windows           prints each visible top-level window
//                                       as PROCESS<tab>CLASS<tab>CAPTION
//   win32_dialog_tool run EXE ARGUMENTS starts EXE with the arguments as one
//                                       unquoted text (as `_?=C:\Program Files\X`
//                                       must be), ends with its exit code
//   win32_dialog_tool screenshot FILE [TEXT]
//                                       saves the screen as a PNG, or only the
//                                       window showing TEXT and a margin
// TEXT names the window: the first visible top-level window whose caption or
// one of whose controls' texts contains it. texts and press wait up to 30 s
// for it (press also for the button to be enabled) and end with 1 when it
// does not come.
#include "desktop.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

void print(const std::wstring& line)
{
    const std::string bytes = desktop::Narrow(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Control texts on one line each: their line breaks as \n.
std::wstring oneLine(std::wstring text)
{
    std::wstring result;
    for (wchar_t c : text) {
        if (c == L'\r')
            continue;
        if (c == L'\n')
            result += L"\\n";
        else
            result += c;
    }
    return result;
}

std::vector<HWND> visibleTopLevel()
{
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            if (IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool shows(HWND window, const std::wstring& text)
{
    if (desktop::Text(window).find(text) != std::wstring::npos)
        return true;
    for (HWND control : desktop::Descendants(window))
        if (IsWindowVisible(control) && desktop::Text(control).find(text) != std::wstring::npos)
            return true;
    return false;
}

HWND waitForWindowShowing(const std::wstring& text)
{
    HWND found = nullptr;
    desktop::WaitFor(
        [&] {
            for (HWND window : visibleTopLevel())
                if (shows(window, text)) {
                    found = window;
                    return true;
                }
            return false;
        },
        30s);
    if (!found)
        print(L"no window shows \"" + text + L"\"");
    return found;
}

// An icon or a bitmap, whose "text" is no text.
bool showsPicture(HWND control)
{
    if (desktop::ClassName(control) != L"Static")
        return false;
    const auto type = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_ICON || type == SS_BITMAP;
}

int printTexts(const std::wstring& text)
{
    const HWND window = waitForWindowShowing(text);
    if (!window)
        return 1;
    print(desktop::Text(window));
    for (HWND control : desktop::Descendants(window))
        if (IsWindowVisible(control) && !showsPicture(control))
            print(desktop::ClassName(control) + L"\t" + std::to_wstring(GetDlgCtrlID(control)) + L"\t" +
                  oneLine(desktop::Text(control)));
    return 0;
}

int press(const std::wstring& text, int id)
{
    const HWND window = waitForWindowShowing(text);
    if (!window)
        return 1;
    HWND button = nullptr;
    if (!desktop::WaitFor(
            [&] {
                button = desktop::DescendantWithId(window, id);
                return button && IsWindowVisible(button) && IsWindowEnabled(button);
            },
            30s)) {
        print(L"no enabled button " + std::to_wstring(id) + L" in \"" + desktop::Text(window) + L"\"");
        return 1;
    }
    // Clicked where it is drawn, so the window has to be on top and drawn.
    if (!desktop::WaitFor(
            [&] {
                if (GetForegroundWindow() != window)
                    SetForegroundWindow(window);
                return GetForegroundWindow() == window;
            },
            30s)) {
        print(L"\"" + desktop::Text(window) + L"\" did not come to the front within 30 s");
        return 1;
    }
    if (!desktop::WaitUntilDrawn(window)) {
        print(L"\"" + desktop::Text(window) + L"\" was not drawn within 30 s");
        return 1;
    }
    desktop::Click(button);
    return 0;
}

// A Unix path is read through drive Z:.
std::wstring windowsPath(std::wstring path)
{
    if (path.empty() || path[0] != L'/')
        return path;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return L"Z:" + path;
}

int screenshot(const std::wstring& file, const std::wstring& text)
{
    std::optional<RECT> area;
    if (!text.empty()) {
        const HWND window = waitForWindowShowing(text);
        if (!window)
            return 1;
        constexpr LONG margin = 24;
        const RECT rect = desktop::ScreenRect(window);
        area = RECT{std::max(rect.left - margin, 0L), std::max(rect.top - margin, 0L),
                    std::min(rect.right + margin, static_cast<LONG>(GetSystemMetrics(SM_CXSCREEN))),
                    std::min(rect.bottom + margin, static_cast<LONG>(GetSystemMetrics(SM_CYSCREEN)))};
    }
    return desktop::SaveScreenshot(windowsPath(file), area ? &*area : nullptr) ? 0 : 1;
}

int run(const std::wstring& program, const std::wstring& arguments)
{
    desktop::Program started(desktop::Narrow(program), arguments);
    const auto exitCode = started.WaitForExit(120s);
    if (!exitCode)
        print(L"still running after 120 s: " + program);
    return exitCode ? static_cast<int>(*exitCode) : 1;
}

int listWindows()
{
    for (HWND window : visibleTopLevel()) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        print(std::to_wstring(process) + L"\t" + desktop::ClassName(window) + L"\t" + desktop::Text(window));
    }
    return 0;
}

}  // namespace

int main()
{
    _setmode(_fileno(stdout), _O_BINARY);
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::vector<std::wstring> args(arguments + 1, arguments + count);
    LocalFree(arguments);
    int status = 2;
    if (args.size() == 2 && args[0] == L"texts")
        status = printTexts(args[1]);
    else if (args.size() == 3 && args[0] == L"press")
        status = press(args[1], std::stoi(args[2]));
    else if (args.size() == 3 && args[0] == L"run")
        status = run(args[1], args[2]);
    else if (args.size() == 1 && args[0] == L"windows")
        status = listWindows();
    else if ((args.size() == 2 || args.size() == 3) && args[0] == L"screenshot")
        status = screenshot(args[1], args.size() == 3 ? args[2] : L"");
    else
        print(
            L"usage: win32_dialog_tool texts TEXT | press TEXT ID | run EXE ARGUMENTS | windows | screenshot FILE "
            L"[TEXT]");
    std::fflush(stdout);
    return status;
}
