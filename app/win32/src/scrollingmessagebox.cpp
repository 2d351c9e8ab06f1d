// SPDX-License-Identifier: MIT
#include "scrollingmessagebox.h"

#include "accessibleobject.h"
#include "boxplacement.h"
#include "errortextview.h"
#include "messagebox.h"

#include "appshell/delivermessage.h"
#include "appshell/dpi.h"
#include "appshell/scopedwin.h"

#include <oleacc.h>

#include <algorithm>

namespace {

constexpr wchar_t kClassName[] = L"PytagorasMessageBox";

// Sizes at 96 DPI.
constexpr int kMargin96 = 11;
constexpr int kButtonWidth96 = 88;
constexpr int kButtonHeight96 = 26;
constexpr int kGap96 = 7;
constexpr int kTextWidth96 = 480;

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
    void sizeToText();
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
    accessibleobject::ClientObject m_accessible;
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
    m_window = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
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
    // The text as it is, broken into lines where the box is too narrow.
    m_text = errortextview::Create(m_window, -1, text, m_font.get());
    m_ok = addChild(L"BUTTON", L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, IDOK);
    if (flags & MessageBoxFlags::OkCancel)
        m_cancel = addChild(L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL);
    sizeToText();
    PlaceOverOwner(m_window, owner);
}

// The box as tall as its text, up to the work area; beyond that the text
// scrolls. The view is given the final width and the tallest height first,
// so it breaks its lines once; a shorter text is not broken again when
// the box shrinks to it, as only the height changes.
void ScrollingMessageBox::sizeToText()
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_EXSTYLE));
    const RECT work = WorkAreaOf(m_owner ? m_owner : m_window);
    auto frameFor = [&](int clientWidth, int clientHeight) {
        RECT frame{0, 0, clientWidth, clientHeight};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        return SIZE{std::min<LONG>(frame.right - frame.left, work.right - work.left),
                    std::min<LONG>(frame.bottom - frame.top, work.bottom - work.top)};
    };
    const int margin = dpi::Scale(kMargin96, m_dpi);
    const int iconRoom = m_icon ? GetSystemMetrics(SM_CXICON) + margin : 0;
    RECT editFrame{0, 0, 0, 0};
    AdjustWindowRectEx(&editFrame, WS_VSCROLL, FALSE, WS_EX_CLIENTEDGE);
    const int editChrome = (editFrame.right - editFrame.left) + GetSystemMetrics(SM_CXVSCROLL);
    const int clientWidth = margin + iconRoom + dpi::Scale(kTextWidth96, m_dpi) + editChrome + margin;
    const SIZE tallest = frameFor(clientWidth, work.bottom - work.top);
    SetWindowPos(m_window, nullptr, 0, 0, tallest.cx, tallest.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();

    TEXTMETRICW metrics{};
    {
        const ScopedWindowDc dc(m_text);
        const ScopedSelectObject font(dc.get(), m_font.get());
        GetTextMetricsW(dc.get(), &metrics);
    }
    const auto lines = static_cast<int>(SendMessageW(m_text, EM_GETLINECOUNT, 0, 0));
    RECT textArea{};
    SendMessageW(m_text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&textArea));
    const int textChrome = (editFrame.bottom - editFrame.top) + 2 * textArea.top;
    const int textHeight =
        std::max<int>(lines * metrics.tmHeight + textChrome, m_icon ? GetSystemMetrics(SM_CYICON) : 0);
    const int clientHeight =
        margin + textHeight + dpi::Scale(kGap96, m_dpi) + dpi::Scale(kButtonHeight96, m_dpi) + margin;
    const SIZE fitted = frameFor(clientWidth, clientHeight);
    if (fitted.cy < tallest.cy)
        SetWindowPos(m_window, nullptr, 0, 0, fitted.cx, fitted.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    const HWND child =
        CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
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
    // A dialog to a screen reader, as the system's own dialog boxes are.
    case WM_GETOBJECT:
        return m_accessible.Answer(m_window, wParam, lParam, [] {
            return accessibleobject::Overrides{ROLE_SYSTEM_DIALOG, 0, {}, {}};
        });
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
    // What the system says of its own dialog boxes when they open and close.
    NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, m_window, OBJID_WINDOW, CHILDID_SELF);
    SetFocus(m_ok);
    // Drawn whole and on the screen at once, before the loop takes the
    // other paints waiting: the owner repaints as it is disabled, and a
    // field holding a long text can take Wine's edit control a second or
    // more to draw. Wine puts what a window drew on the screen when its
    // thread waits for messages; the wait of no time here is that moment.
    RedrawWindow(m_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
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
    NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, m_window, OBJID_WINDOW, CHILDID_SELF);
    ShowWindow(m_window, SW_HIDE);
    return m_result;
}

}  // namespace

int ShowScrollingMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    ScrollingMessageBox box(owner, text, caption, flags);
    return box.Run();
}
