// SPDX-License-Identifier: MIT
#include "desktop.h"

#include <wincodec.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <thread>

namespace desktop {

// The condition is tested before the clock, so it runs at least once even with a timeout of zero.
// It runs on the calling thread and is not interrupted: a slow condition can make the wait longer
// than the timeout.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(30ms);
    }
}

// The first conversion only measures, the second fills. Because the length is passed explicitly,
// no terminator is counted and the string has exactly the converted size. An empty input returns
// early, since the system call treats a length of 0 as an error.
std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    std::wstring result(static_cast<std::size_t>(
                            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)),
                        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(),
                        static_cast<int>(result.size()));
    return result;
}

// The reverse of Wide, with the same measure-then-fill pair of calls. The last two arguments must
// be null for UTF-8, or the call fails.
std::string Narrow(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    std::string result(static_cast<std::size_t>(WideCharToMultiByte(
                           CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr)),
                       '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), result.data(),
                        static_cast<int>(result.size()), nullptr, nullptr);
    return result;
}

// Turns an absolute Unix path into the form Wine gives it on drive Z:, so /tmp/a.exe becomes
// Z:\tmp\a.exe. A path that does not begin with a slash is only widened, and its separators stay
// as they are.
std::wstring WindowsPath(const std::string& path)
{
    std::wstring file = Wide(path);
    if (!file.empty() && file[0] == L'/') {
        for (wchar_t& c : file)
            if (c == L'/')
                c = L'\\';
        file = L"Z:" + file;
    }
    return file;
}

// A failed start does not throw. It leaves the process handles null, which WaitForExit answers
// with nothing and the destructor takes as nothing to clean up.
Program::Program(const std::string& path, const std::wstring& arguments)
{
    const std::wstring file = WindowsPath(path);
    // The quotes keep a path with spaces together as the first argument. The string is not const
    // because CreateProcessW may write into the command line it is given.
    std::wstring commandLine = L"\"" + file + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &m_process))
        m_process = {};
}

Program::~Program()
{
    if (!m_process.hProcess)
        return;
    // A wait of zero only asks whether the process is still running. If it is, it is ended with
    // code 99. Termination is only begun by that call, so the second wait gives the process up to
    // five seconds to be really gone.
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

// Gives nothing when the program never started or did not end in time, and its exit code
// otherwise. The handle stays open, so a caller may ask again after a timeout.
std::optional<DWORD> Program::WaitForExit(std::chrono::milliseconds timeout)
{
    if (!m_process.hProcess ||
        WaitForSingleObject(m_process.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

namespace {

// A top-level window's title as the system keeps it: read without a message
// to the window, so a program that is busy cannot hold up the search.
std::wstring TitleOf(HWND window)
{
    // The extra character is room for the terminator. The resize then drops it, and leaves an
    // empty title if the window has gone in the meantime.
    std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
    return title;
}

// What a search hands to its callback through LPARAM. The caption is borrowed, which is enough
// because EnumWindows returns only after the last callback.
struct TopLevelSearch {
    DWORD processId;
    const std::wstring* caption;
    HWND found;
    bool ownedOnly;
};

// Returning FALSE ends the enumeration, so the first match wins. The process and the visibility
// are tested first, so titles are read only for visible windows of the process sought.
BOOL CALLBACK matchTopLevel(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<TopLevelSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && TitleOf(window) == *search->caption &&
        (!search->ownedOnly || GetWindow(window, GW_OWNER))) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct DescendantSearch {
    const std::wstring* className;
    const std::wstring* text;
    HWND found;
};

// Window class names ignore case, so "STATIC" and "Static" have to match. The class is compared
// before the text because Text sends messages to the window and may wait long for a busy program.
BOOL CALLBACK matchDescendant(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<DescendantSearch*>(data);
    if (CompareStringOrdinal(ClassName(window).c_str(), -1, search->className->c_str(), -1, TRUE) == CSTR_EQUAL &&
        Text(window) == *search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Carries the scan code beside the virtual key, as a real keyboard does, so a program that looks
// at either one sees the key.
INPUT keyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Input goes through the system's queue: give the program time to take it.
void settle()
{
    std::this_thread::sleep_for(60ms);
}

}  // namespace

HWND FindTopLevel(DWORD processId, const std::wstring& caption)
{
    TopLevelSearch search{processId, &caption, nullptr, false};
    EnumWindows(&matchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Skips windows without an owner, so a dialog is found even if an unowned window of the program
// has the same caption.
HWND FindOwnedTopLevel(DWORD processId, const std::wstring& caption)
{
    TopLevelSearch search{processId, &caption, nullptr, true};
    EnumWindows(&matchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Collects the windows that qualify for a task bar button: visible, without an owner and not
// marked as tool windows. The lambda captures nothing, as it must to serve as a system callback,
// so the results travel through LPARAM. It returns TRUE each time to see all the windows.
std::vector<HWND> TaskBarWindows(DWORD processId)
{
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId && IsWindowVisible(window) && !GetWindow(window, GW_OWNER) &&
                !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Asks the window for the length and then for the text, each with its own time limit, so a program
// that hangs can't block the test for good. A failure or a timeout gives an empty string, the same
// as a window without text.
std::wstring Text(HWND window)
{
    // WM_GETTEXT reaches a window of another process with its text copied.
    constexpr UINT kPatience = 60000;  // ms
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kPatience, &length))
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                             kPatience, &copied))
        return {};
    // The reply counts the characters without the terminator: for a length of 5 the buffer holds
    // 6, and 5 are kept. The text may have changed between the two messages, so the count copied
    // decides, limited to the buffer.
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(copied), text.size() - 1));
    return text;
}

std::wstring ClassName(HWND window)
{
    // Zeroed first, so a window that no longer exists gives an empty name.
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

RECT ScreenRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ClientScreenRect(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    // GetClientRect reports the corner as (0,0), so the position comes only from this mapping. The
    // rectangle is passed as its two corner points.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Maps from the screen to the parent's client area, the opposite of ClientScreenRect. With the
// parent's client corner at (100,200), a child at (110,230) on the screen gets (10,30).
RECT RectInParent(HWND child)
{
    RECT rect = ScreenRect(child);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Direct children only, from the top of the stacking order down. Descendants also goes into the
// children's children.
std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const std::wstring& className)
{
    std::vector<HWND> matching;
    for (HWND child : Children(parent))
        if (CompareStringOrdinal(ClassName(child).c_str(), -1, className.c_str(), -1, TRUE) == CSTR_EQUAL)
            matching.push_back(child);
    return matching;
}

namespace {

BOOL CALLBACK collect(HWND window, LPARAM data)
{
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> Descendants(HWND parent)
{
    std::vector<HWND> all;
    EnumChildWindows(parent, &collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

namespace {

// A copy of a rectangle of the screen: a top-down 32-bit DIB section.
class ScreenCopy {
public:
    // Copies the screen once, at construction. Later changes on the screen don't reach the copy.
    explicit ScreenCopy(const RECT& rect) : m_width(rect.right - rect.left), m_height(rect.bottom - rect.top)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_width;
        // A negative height makes the first row in memory the top one. With 32 bits a pixel the
        // rows have no padding, so each is exactly width * 4 bytes, which ScreenPixels and
        // SaveScreenshot rely on.
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        const HDC screen = GetDC(nullptr);
        m_memory = CreateCompatibleDC(screen);
        m_bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &m_pixels, nullptr, 0);
        m_previous = SelectObject(m_memory, m_bitmap);
        BitBlt(m_memory, 0, 0, m_width, m_height, screen, rect.left, rect.top, SRCCOPY);
        // GDI may hold drawing calls back in a batch. The flush makes sure the copy is done before
        // the pixels are read directly from memory.
        GdiFlush();
        ReleaseDC(nullptr, screen);
    }
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;
    ~ScreenCopy()
    {
        // A bitmap can't be deleted properly while it is selected into a device context, so the
        // former one goes back in first.
        SelectObject(m_memory, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_memory);
    }
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    // Blue, green, red, unused: a row after the other from the top.
    BYTE* Bytes() const noexcept { return static_cast<BYTE*>(m_pixels); }

private:
    int m_width;
    int m_height;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    // Memory of the DIB section: it goes away with m_bitmap and is never freed by itself.
    void* m_pixels = nullptr;
};

}  // namespace

// Row by row from the top, so the pixel at (x, y) of the rectangle is at y * width + x. The bytes
// lie blue first, while a COLORREF is built from red, green and blue, hence the reversed indices.
std::vector<COLORREF> ScreenPixels(const RECT& rect)
{
    const ScreenCopy copy(rect);
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<std::size_t>(copy.Width()) * static_cast<std::size_t>(copy.Height()));
    const BYTE* bytes = copy.Bytes();
    for (int i = 0; i < copy.Width() * copy.Height(); ++i, bytes += 4)
        pixels.push_back(RGB(bytes[2], bytes[1], bytes[0]));
    return pixels;
}

namespace {

// The blinking caret of a thread's window on the screen (of the active
// window's thread when THREAD is 0), a little larger, or an empty rectangle.
// A window that is not yet active blinks its caret too.
RECT caretOnScreen(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info) || !info.hwndCaret)
        return {};
    RECT caret = info.rcCaret;
    // The caret is reported in the client coordinates of its own window, while the pixels are read
    // by screen position.
    MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
    InflateRect(&caret, 2, 2);
    return caret;
}

// The screen's pixels in a rectangle, the caret's blinking left out.
std::vector<COLORREF> steadyPixels(const RECT& rect, DWORD caretThread)
{
    std::vector<COLORREF> pixels = ScreenPixels(rect);
    RECT caret = caretOnScreen(caretThread);
    // Clips the caret to the rectangle that was read, so the indices below stay within the pixels.
    // With a width of 20, a point 3 to the right and 2 down is pixel 2 * 20 + 3 = 43. Setting the
    // area to 0 in each read makes a caret that is on equal to one that is off.
    if (!IntersectRect(&caret, &caret, &rect))
        return pixels;
    const LONG width = rect.right - rect.left;
    for (LONG y = caret.top; y < caret.bottom; ++y)
        for (LONG x = caret.left; x < caret.right; ++x)
            pixels[static_cast<std::size_t>((y - rect.top) * width + (x - rect.left))] = 0;
    return pixels;
}

// What the last two reads of a wait that timed out showed, for its message.
void describeUnsettled(const RECT& area, const std::vector<COLORREF>& last, const std::vector<COLORREF>& now)
{
    if (now.empty() || std::all_of(now.begin(), now.end(), [&](COLORREF c) { return c == now[0]; })) {
        std::fprintf(stderr, "the area (%ld,%ld)-(%ld,%ld) was blank at the last read\n", area.left, area.top,
                     area.right, area.bottom);
        return;
    }
    // Pixels of rectangles of different sizes can't be compared by index.
    if (last.size() != now.size()) {
        std::fprintf(stderr, "the area changed its size between the last two reads\n");
        return;
    }
    const LONG width = area.right - area.left;
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom lie
    // one past the last pixel, as usual for a RECT.
    RECT changed{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    std::size_t count = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] == last[i])
            continue;
        ++count;
        const LONG x = area.left + static_cast<LONG>(i) % width;
        const LONG y = area.top + static_cast<LONG>(i) / width;
        changed = {std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                   std::max(changed.bottom, y + 1)};
    }
    std::fprintf(
        stderr, "the last two reads of (%ld,%ld)-(%ld,%ld) differed in %zu pixels within (%ld,%ld)-(%ld,%ld)\n",
        area.left, area.top, area.right, area.bottom, count, changed.left, changed.top, changed.right, changed.bottom);
}

// Asks for the area anew on each round, so a window that moves or changes its size is followed. A
// read in a single colour counts as not painted yet and starts the count over, so an area that
// stays one colour ends in a timeout.
bool drawnWhile(const std::function<RECT()>& area, const std::function<bool()>& stillThere, DWORD caretThread,
                std::chrono::milliseconds timeout)
{
    // Three reads in a row that agree, a tenth of a second apart: a paint
    // takes far less between two of them. The caret blinks all the while.
    std::vector<COLORREF> last;
    int agreeing = 0;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!stillThere())
            return false;
        const RECT read = area();
        std::vector<COLORREF> now = steadyPixels(read, caretThread);
        const bool blank = now.empty() || std::all_of(now.begin(), now.end(), [&](COLORREF c) { return c == now[0]; });
        // Counts agreements, not reads: two agreements are three equal reads. The first read has
        // nothing to agree with, so success comes after about 200 ms at the earliest.
        agreeing = !blank && now == last ? agreeing + 1 : 0;
        if (agreeing == 2)
            return true;
        // Checked while last still holds the read before this one, so the message can say what
        // changed between the two.
        if (std::chrono::steady_clock::now() > end) {
            describeUnsettled(read, last, now);
            return false;
        }
        last = std::move(now);
        std::this_thread::sleep_for(100ms);
    }
}

}  // namespace

bool WaitUntilDrawn(const RECT& area, std::chrono::milliseconds timeout)
{
    // A bare rectangle has no window that could vanish and no thread of its own, so the caret left
    // out is that of the active window.
    return drawnWhile([&] { return area; }, [] { return true; }, 0, timeout);
}

// Gives up at once, without a message, when the window is hidden or destroyed. It has to be
// visible already when the wait begins.
bool WaitUntilDrawn(HWND window, std::chrono::milliseconds timeout)
{
    return drawnWhile([&] { return ScreenRect(window); }, [&] { return IsWindow(window) && IsWindowVisible(window); },
                      GetWindowThreadProcessId(window, nullptr), timeout);
}

HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring& text)
{
    DescendantSearch search{&className, &text, nullptr};
    EnumChildWindows(parent, &matchDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Only buttons are considered, so another kind of control with the same id is passed over.
HWND DescendantWithId(HWND parent, int id)
{
    for (HWND child : Descendants(parent))
        if (GetDlgCtrlID(child) == id &&
            CompareStringOrdinal(ClassName(child).c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL)
            return child;
    return nullptr;
}

// GetFocus would only know the windows of the calling thread. The thread information also works
// for a window of another process.
HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

void ClickAt(POINT point)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute mouse positions divide the screen into 65536 steps. On a width of 1920, x = 100
        // gives 3413, plus 1 is 3414. Scaled back, 3414 is 100.02, while 3413 would be 99.99 and
        // could land one pixel short.
        input.mi.dx = MulDiv(point.x, 65536, width) + 1;
        input.mi.dy = MulDiv(point.y, 65536, height) + 1;
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The pointer arrives first and the program gets time to notice it. Press and release then go
    // in one call, so no other input can come between them.
    SendInput(1, &inputs[0], sizeof(INPUT));
    settle();
    SendInput(2, &inputs[1], sizeof(INPUT));
    settle();
}

// Presses the middle of the window on the screen. The click goes to whatever is shown at that
// point, so the window must not be covered there.
void Click(HWND window)
{
    const RECT rect = ScreenRect(window);
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Sends each UTF-16 unit as a character of its own, independent of the keyboard layout; a
// character outside the basic plane takes two units. The text goes to the window that has the
// keyboard focus.
void TypeText(const std::wstring& text)
{
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = c;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    settle();
}

// Modifiers go down in the given order and come up in reverse: Ctrl, Shift, A down, then A, Shift,
// Ctrl up. All of it is one SendInput call, so other input can't slip in while a modifier is held.
void PressKey(WORD key, std::initializer_list<WORD> modifiers)
{
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers)
        inputs.push_back(keyInput(modifier, false));
    inputs.push_back(keyInput(key, false));
    inputs.push_back(keyInput(key, true));
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier)
        inputs.push_back(keyInput(*modifier, true));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    settle();
}

// The monitor's area without the task bar. A window that is on no monitor gets that of the primary
// one.
RECT WorkArea(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

bool SaveScreenshot(const std::wstring& path, const RECT* area)
{
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT part = screen;
    // Cuts the area to the primary screen, so parts of a window beyond its edge are left out of
    // the picture.
    if (area)
        IntersectRect(&part, area, &screen);
    const ScreenCopy copy(part);
    const auto width = static_cast<UINT>(copy.Width());
    const auto height = static_cast<UINT>(copy.Height());

    bool saved = false;
    // Null until created, so the release at the end works whichever step of the chain was the last
    // to succeed.
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
        SUCCEEDED(frame->SetSize(width, height))) {
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
        // The row length of width * 4 matches the unpadded rows of ScreenCopy. The frame has to be
        // committed before the encoder, and the result is true only if both succeed.
        saved = SUCCEEDED(frame->SetPixelFormat(&format)) &&
                SUCCEEDED(frame->WritePixels(height, width * 4, width * height * 4, copy.Bytes())) &&
                SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{frame, encoder, stream, factory})
        if (object)
            object->Release();
    return saved;
}

namespace {

constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";

}  // namespace

// Changes a setting of the current user, not just of this process, for as long as the object
// lives. The earlier value is read before the new one is written, so the destructor can bring it
// back.
DesktopDpi::DesktopDpi(int dpi)
{
    DWORD size = sizeof m_previous;
    m_hadValue = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &m_previous,
                              &size) == ERROR_SUCCESS;
    const DWORD value = static_cast<DWORD>(dpi);
    RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &value, sizeof value);
}

DesktopDpi::~DesktopDpi()
{
    // A missing value is not the same as any number, so where there was none before, it is deleted
    // again.
    if (m_hadValue)
        RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &m_previous, sizeof m_previous);
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels");
}

}  // namespace desktop
