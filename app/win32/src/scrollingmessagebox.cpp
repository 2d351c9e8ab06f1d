// SPDX-License-Identifier: MIT
#include "scrollingmessagebox.h"

#include "messagebox.h"

#include "appshell/delivermessage.h"
#include "appshell/dpi.h"
#include "appshell/scopedwin.h"

#include <algorithm>

namespace {

constexpr wchar_t kClassName[] = L"PytagorasMessageBox";

// Sizes at 96 DPI.
constexpr int kMargin96 = 11;
constexpr int kButtonWidth96 = 88;
constexpr int kButtonHeight96 = 26;
constexpr int kGap96 = 7;
constexpr int kWidth96 = 560;
constexpr int kHeight96 = 400;

class ScrollingMessageBox {
public:
    ScrollingMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags);
    ScrollingMessageBox(const ScrollingMessageBox&) = delete;
    ScrollingMessageBox& operator=(const ScrollingMessageBox&) = delete;
    ~ScrollingMessageBox();

    int Run();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    std::wstring breakLines(const std::wstring& text, int width) const;
    HWND addChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id);
    void layOut();

    HWND m_owner;
    HWND m_window = nullptr;
    HWND m_icon = nullptr;
    HWND m_text = nullptr;
    HWND m_ok = nullptr;
    HWND m_cancel = nullptr;
    ScopedFont m_font;
    UINT m_dpi = dpi::kDefault;
    int m_result = 0;
};

void registerClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

ScrollingMessageBox::ScrollingMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                                         unsigned flags)
    : m_owner(owner)
{
    registerClass();
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    m_window = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, caption.c_str(), style, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!m_window)
        return;
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProc));
    m_dpi = dpi::ForWindow(owner ? owner : m_window);
    const LOGFONTW messageFont = dpi::MessageFont(m_dpi);
    m_font.reset(CreateFontIndirectW(&messageFont));

    if (flags & MessageBoxFlags::IconError) {
        m_icon = addChild(L"STATIC", nullptr, SS_ICON, 0, -1);
        SendMessageW(m_icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
    }
    // The lines are broken here rather than by the edit control, whose own
    // breaking measures the rest of a paragraph for every line: minutes for
    // a long paragraph.
    m_text = addChild(L"EDIT", nullptr,
                      ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
                      WS_EX_CLIENTEDGE, -1);
    SendMessageW(m_text, EM_SETLIMITTEXT, 0, 0);  // no limit: the text may be a megabyte paste
    m_ok = addChild(L"BUTTON", L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, IDOK);
    if (flags & MessageBoxFlags::OkCancel)
        m_cancel = addChild(L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL);

    // As large as the work area allows, centred on the owner's monitor.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = std::min<int>(dpi::Scale(kWidth96, m_dpi), work.right - work.left);
    const int height = std::min<int>(dpi::Scale(kHeight96, m_dpi), work.bottom - work.top);
    SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
    RECT textArea{};
    SendMessageW(m_text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&textArea));
    const int lineWidth = textArea.right - textArea.left - GetSystemMetrics(SM_CXVSCROLL);
    SetWindowTextW(m_text, breakLines(text, lineWidth).c_str());
}

// The text with a line break (CR LF) wherever a line would be wider than
// width in the box's font: at the last space that fits, or inside a word
// wider than a line. Every character of the text stays, in order; a space
// at which a line breaks is kept at the end of its line.
std::wstring ScrollingMessageBox::breakLines(const std::wstring& text, int width) const
{
    // No line of the box holds more characters than this, so measuring more
    // of a paragraph at a time gains nothing.
    constexpr int kLongestLine = 1024;
    const ScopedWindowDc dc(m_text);
    const ScopedSelectObject font(dc.get(), m_font.get());
    std::wstring result;
    result.reserve(text.size() + text.size() / 32);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L"\r\n", start);
        const std::size_t paragraphEnd = end == std::wstring::npos ? text.size() : end;
        std::size_t line = start;
        while (paragraphEnd - line > 0) {
            const int length = static_cast<int>(std::min<std::size_t>(paragraphEnd - line, kLongestLine));
            int fit = 0;
            SIZE size{};
            GetTextExtentExPointW(dc.get(), text.data() + line, length, std::max(width, 1), &fit, nullptr, &size);
            std::size_t take = static_cast<std::size_t>(std::max(fit, 1));
            if (line + take < paragraphEnd) {
                // Back to just after the last space that fits, if there is one.
                const std::size_t space = text.rfind(L' ', line + take);
                if (space != std::wstring::npos && space >= line && space + 1 > line)
                    take = space + 1 - line;
                // Never between the halves of a surrogate pair.
                else if (IS_HIGH_SURROGATE(text[line + take - 1]) && take > 1)
                    --take;
            }
            result.append(text, line, take);
            line += take;
            if (line < paragraphEnd)
                result += L"\r\n";
        }
        if (end == std::wstring::npos)
            break;
        result += L"\r\n";
        start = end + 2;
    }
    return result;
}

ScrollingMessageBox::~ScrollingMessageBox()
{
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

HWND ScrollingMessageBox::addChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id)
{
    const HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    return child;
}

// The buttons along the bottom right, the icon at the top left and the text
// filling the rest, so the buttons stay in the box whatever its size.
void ScrollingMessageBox::layOut()
{
    RECT client{};
    GetClientRect(m_window, &client);
    const int margin = dpi::Scale(kMargin96, m_dpi);
    const int gap = dpi::Scale(kGap96, m_dpi);
    const int buttonWidth = dpi::Scale(kButtonWidth96, m_dpi);
    const int buttonHeight = dpi::Scale(kButtonHeight96, m_dpi);
    const int buttonTop = client.bottom - margin - buttonHeight;
    int buttonLeft = client.right - margin - buttonWidth;
    if (m_cancel) {
        MoveWindow(m_cancel, buttonLeft, buttonTop, buttonWidth, buttonHeight, TRUE);
        buttonLeft -= gap + buttonWidth;
    }
    MoveWindow(m_ok, buttonLeft, buttonTop, buttonWidth, buttonHeight, TRUE);
    int textLeft = margin;
    if (m_icon) {
        const int iconSize = GetSystemMetrics(SM_CXICON);
        MoveWindow(m_icon, margin, margin, iconSize, iconSize, TRUE);
        textLeft += iconSize + margin;
    }
    MoveWindow(m_text, textLeft, margin, std::max<int>(0, client.right - margin - textLeft),
               std::max<int>(0, buttonTop - gap - margin), TRUE);
}

LRESULT CALLBACK ScrollingMessageBox::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* box = reinterpret_cast<ScrollingMessageBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!box)
        return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    DeliverMessage([&] { result = box->handle(message, wParam, lParam); });
    return result;
}

LRESULT ScrollingMessageBox::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID:
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            m_result = MessageBoxResult::Ok;
        else if (LOWORD(wParam) == IDCANCEL)
            m_result = m_cancel ? MessageBoxResult::Cancel : MessageBoxResult::Ok;
        return 0;
    case WM_CLOSE:
        m_result = m_cancel ? MessageBoxResult::Cancel : MessageBoxResult::Ok;
        return 0;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {dpi::Scale(260, m_dpi), dpi::Scale(160, m_dpi)};
        return 0;
    }
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

int ScrollingMessageBox::Run()
{
    if (!m_window)
        return MessageBoxResult::Cancel;
    // Modal: the owner takes no input while the box is open.
    const bool ownerWasEnabled = m_owner && !EnableWindow(m_owner, FALSE);
    ShowWindow(m_window, SW_SHOWNORMAL);
    SetFocus(m_ok);
    MSG message{};
    while (m_result == 0) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
            m_result = MessageBoxResult::Cancel;
            break;
        }
        if (got < 0 || IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Enabled again before the box goes, so the system activates the owner.
    if (ownerWasEnabled)
        EnableWindow(m_owner, TRUE);
    ShowWindow(m_window, SW_HIDE);
    return m_result;
}

}  // namespace

int ShowScrollingMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    ScrollingMessageBox box(owner, text, caption, flags);
    return box.Run();
}
