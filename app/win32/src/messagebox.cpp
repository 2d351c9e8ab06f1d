// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include "scrollingmessagebox.h"

#include "appshell/dpi.h"
#include "appshell/scopedwin.h"
#include "appshell/windyncalls.h"

#include "appcore/utf16.h"

#include <commctrl.h>

namespace {

// The text with every line break as CR LF, which both the task dialog and a
// multi-line edit control show as one break: a lone CR (the error box's own
// breaks) or a lone LF becomes CR LF.
std::wstring withLineBreaks(std::wstring_view text)
{
    std::wstring result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r') {
            result += L"\r\n";
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else if (c == L'\n') {
            result += L"\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

// The width the task dialog wraps its content at, at 96 DPI, and the height
// its title bar, icon, margins and buttons take beside the content.
constexpr int kTaskDialogTextWidth96 = 340;
constexpr int kTaskDialogChrome96 = 200;

RECT workAreaOf(HWND owner)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

// Whether the task dialog shows the whole text with its buttons on the
// screen. It never scrolls and breaks lines only between words: a text
// taller than the work area, or a word wider than its lines, would push its
// buttons off the screen.
bool fitsTaskDialog(HWND owner, const std::wstring& text)
{
    if (text.size() > 4096)
        return false;
    const UINT dpi = dpi::ForWindow(owner);
    const RECT work = workAreaOf(owner);
    const LOGFONTW messageFont = dpi::MessageFont(dpi);
    const ScopedFont font(CreateFontIndirectW(&messageFont));
    const ScopedWindowDc screen(nullptr);
    const ScopedSelectObject selected(screen.get(), font.get());
    const int width = dpi::Scale(kTaskDialogTextWidth96, dpi);
    RECT measured{0, 0, width, 0};
    DrawTextW(screen.get(), text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    const int roomForText = (work.bottom - work.top) - dpi::Scale(kTaskDialogChrome96, dpi);
    return measured.right - measured.left <= width && measured.bottom - measured.top <= roomForText;
}

int showTaskDialog(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.hInstance = GetModuleHandleW(nullptr);
    // Escape and the close button choose Cancel, as the Cancel button does.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons =
        (flags & MessageBoxFlags::OkCancel) ? TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON : TDCBF_OK_BUTTON;
    config.pszWindowTitle = caption.c_str();
    if (flags & MessageBoxFlags::IconError)
        config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = text.c_str();
    config.nDefaultButton = IDOK;
    int button = IDCANCEL;
    if (FAILED(windyncalls::Get().TaskDialogIndirect(&config, &button, nullptr, nullptr)))
        return 0;
    return button == IDOK ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags)
{
    const std::wstring wideText = withLineBreaks(appcore::ToUtf16(text));
    const std::wstring wideCaption = appcore::ToUtf16(caption);
    if (windyncalls::Get().TaskDialogIndirect && fitsTaskDialog(owner, wideText)) {
        if (const int result = showTaskDialog(owner, wideText, wideCaption, flags))
            return result;
    }
    return ShowScrollingMessageBox(owner, wideText, wideCaption, flags);
}
