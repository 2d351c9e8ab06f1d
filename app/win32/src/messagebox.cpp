// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include "boxplacement.h"
#include "scrollingmessagebox.h"

#include "appshell/dpi.h"
#include "appshell/scopedwin.h"
#include "appshell/windyncalls.h"

#include "appcore/errortext.h"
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

// Whether the task dialog shows the whole text with its buttons on the
// screen. It never scrolls and breaks lines only between words: a text
// taller than the work area, or a word wider than its lines, would push its
// buttons off the screen.
bool fitsTaskDialog(HWND owner, const std::wstring& text)
{
    if (text.size() > 4096)
        return false;
    const UINT dpi = dpi::ForWindow(owner);
    const RECT work = WorkAreaOf(owner);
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

// The system places the task dialog over its owner the first time only:
// the box is placed itself once it exists.
HRESULT CALLBACK onTaskDialogEvent(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR owner)
{
    if (notification == TDN_CREATED)
        PlaceOverOwner(dialog, reinterpret_cast<HWND>(owner));
    return S_OK;
}

int showTaskDialog(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    // The program's own buttons, with the results of the system's: the
    // system would label its common buttons in the desktop's language.
    static const TASKDIALOG_BUTTON buttons[] = {{IDOK, L"&OK"}, {IDCANCEL, L"Cancel"}};
    const bool withCancel = flags & MessageBoxFlags::OkCancel;
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.hInstance = GetModuleHandleW(nullptr);
    // Escape, Alt+F4 and the close button end the box as Cancel does.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pButtons = buttons;
    config.cButtons = withCancel ? 2 : 1;
    config.nDefaultButton = IDOK;
    config.pszWindowTitle = caption.c_str();
    if (flags & MessageBoxFlags::IconError)
        config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = text.c_str();
    config.pfCallback = &onTaskDialogEvent;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(owner);
    int button = IDCANCEL;
    if (FAILED(windyncalls::Get().TaskDialogIndirect(&config, &button, nullptr, nullptr)))
        return 0;
    return button == IDOK || !withCancel ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags)
{
    const std::wstring wideText = withLineBreaks(appcore::ToUtf16(text));
    const std::wstring wideCaption = appcore::ToUtf16(caption);
    if (windyncalls::Get().TaskDialogIndirect && fitsTaskDialog(owner, wideText)) {
        // The task dialog draws the text in paragraphs: a quoted text that
        // may read right to left goes in set apart, so the box's own words
        // stay in order. (The log keeps the message as it is.)
        const std::wstring shown = withLineBreaks(appcore::ToUtf16(appcore::WithQuotedTextIsolated(text)));
        if (const int result = showTaskDialog(owner, shown, wideCaption, flags))
            return result;
    }
    return ShowScrollingMessageBox(owner, wideText, wideCaption, flags);
}
