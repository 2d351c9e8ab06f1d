// SPDX-License-Identifier: MIT
#include "applicationwindow.h"

#include "appcore/utf16.h"

#include <stdexcept>

namespace {

constexpr wchar_t kClassName[] = L"PytagorasApplication";
// The one application window, which owns the main window.
ApplicationWindow* owner = nullptr;
// A caption and a system menu with minimise and close, as the entry's menu
// offers them; no frame to size. Of no size, the window itself is never seen.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;

// The icon at a size the system names, shared: it lives as long as the
// program's module.
HICON loadMainIcon(int metricX, int metricY)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, GetSystemMetrics(metricX),
                                         GetSystemMetrics(metricY), LR_SHARED));
}

}  // namespace

ApplicationWindow::ApplicationWindow(const std::string& title)
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &ApplicationWindow::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // The class's icons are the window's, on the task bar and in Alt+Tab.
        // (WM_SETICON would do the same at several times the cost under Wine,
        // which converts the icons for the X desktop at once; from the class it
        // does that when the entry shows, after the window's first picture.)
        windowClass.hIcon = loadMainIcon(SM_CXICON, SM_CYICON);
        windowClass.hIconSm = loadMainIcon(SM_CXSMICON, SM_CYSMICON);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw std::runtime_error("cannot register the application window's class");
    // In the middle of the screen, as the system places the window of a
    // program that names no place.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    m_window = CreateWindowExW(0, kClassName, appcore::ToUtf16(title).c_str(), kStyle, x, y, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
    if (!m_window)
        throw std::runtime_error("cannot create the application window");
}

ApplicationWindow::~ApplicationWindow()
{
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
    if (owner == this)
        owner = nullptr;
}

void ApplicationWindow::Own(HWND mainWindow)
{
    m_mainWindow = mainWindow;
    // For a top-level window this sets its owner.
    SetWindowLongPtrW(mainWindow, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_window));
    // In front of the window's own procedure, not through SetWindowSubclass,
    // whose window property Wine reads from its server on every message.
    owner = this;
    m_mainWindowOwnProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ApplicationWindow::mainWindowProc)));
}

void ApplicationWindow::Show()
{
    // Without moving the windows it owns in the stacking order: the main
    // window, on the screen already, is not touched.
    SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void ApplicationWindow::Hide()
{
    ShowWindow(m_window, SW_HIDE);
}

// The main window minimised stays hidden behind the minimised entry: without
// this an owned window would shrink to a title bar of its own on the desktop.
// An error box open over the window goes and comes back with it.
void ApplicationWindow::minimize()
{
    ShowWindow(m_window, SW_MINIMIZE);
    if (m_mainWindow) {
        ShowOwnedPopups(m_mainWindow, FALSE);
        ShowWindow(m_mainWindow, SW_HIDE);
    }
}

void ApplicationWindow::restore()
{
    ShowWindow(m_window, SW_RESTORE);
    if (m_mainWindow) {
        ShowWindow(m_mainWindow, SW_SHOW);
        ShowOwnedPopups(m_mainWindow, TRUE);
        activateMainWindow();
    }
}

// The entry chosen on the task bar or in Alt+Tab: the main window, or the
// error box that is open over it, takes the activation.
void ApplicationWindow::activateMainWindow()
{
    if (!m_mainWindow || !IsWindowVisible(m_mainWindow))
        return;
    const HWND popup = GetLastActivePopup(m_mainWindow);
    SetForegroundWindow(popup && IsWindowVisible(popup) ? popup : m_mainWindow);
}

LRESULT CALLBACK ApplicationWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->m_window)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT ApplicationWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            minimize();
            return 0;
        case SC_RESTORE:
            restore();
            return 0;
        case SC_CLOSE:
            // The entry's close command is the main window's.
            if (m_mainWindow)
                PostMessageW(m_mainWindow, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        if (m_mainWindow)
            PostMessageW(m_mainWindow, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            activateMainWindow();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK ApplicationWindow::mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ApplicationWindow* const self = owner;
    const WNDPROC own = self->m_mainWindowOwnProc;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
        self->minimize();
        return 0;
    }
    return CallWindowProcW(own, window, message, wParam, lParam);
}
