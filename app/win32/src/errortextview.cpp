// SPDX-License-Identifier: MIT
#include "errortextview.h"

#include "accessibleobject.h"

#include "appshell/scopedwin.h"

#include "appcore/errortext.h"
#include "appcore/utf16.h"

#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace errortextview {

namespace {

// Shows a wrapped, scrolling, read-only text in a window class of its own. Create registers the
// class, makes the window and attaches a View, to which windowProc then passes the messages until
// WM_NCDESTROY deletes it. WM_SIZE breaks the text into m_lines, a table of offsets into m_text,
// and painting, scrolling and the edit-control queries read that table. m_top, the first line in
// sight, is shared by them and is kept in range by scrollTo.
constexpr wchar_t kClassName[] = L"PytagorasErrorText";

// Offsets into m_text, so wrapping copies no text.
struct Line {
    std::size_t start;
    std::size_t length;  // without the line break
};

// One View belongs to each window: Create allocates it and windowProc deletes it.
class View {
public:
    View(HWND window, std::wstring text, HFONT font);

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    int charWidth(HDC dc, std::size_t at);
    int widthOf(HDC dc, std::size_t from, std::size_t to);
    void wrap(int width);
    int padding() const { return m_averageWidth / 2; }
    int linesInSight() const;
    void scrollTo(long long line);
    void paint();
    void copy() const;
    std::size_t lineOf(std::size_t offset) const;

    HWND m_window;
    std::wstring m_text;
    std::optional<appcore::TextRange> m_quoted;  // in UTF-16 units of m_text
    HFONT m_font;
    int m_lineHeight = 16;
    int m_averageWidth = 7;
    // An entry for each of the 65,536 unit values, so a lookup needs no search. The widths hold
    // for m_font, which is not changed after construction.
    std::vector<int> m_widths = std::vector<int>(0x10000, -1);  // of single UTF-16 units, -1 while unknown
    std::vector<Line> m_lines;
    // The width m_lines was broken for. The starting -1 equals no width that WM_SIZE computes, so
    // the first usable size wraps the text.
    int m_wrappedAt = -1;
    int m_top = 0;  // the first line in sight
    accessibleobject::ClientObject m_accessible;
};

View::View(HWND window, std::wstring text, HFONT font) : m_window(window), m_text(std::move(text)), m_font(font)
{
    // Where the quoted text lies, in this text's units.
    const std::string utf8 = appcore::ToUtf8(m_text);
    if (const std::optional<appcore::TextRange> quoted = appcore::QuotedText(utf8)) {
        // QuotedText counts UTF-8 bytes while m_text is indexed in UTF-16 units, so the part
        // before the quote and the quote itself are converted and measured. If the part before is
        // one accented letter of two bytes and a space, start 3 becomes 2.
        const std::size_t start = appcore::ToUtf16(std::string_view(utf8).substr(0, quoted->start)).size();
        const std::size_t length =
            appcore::ToUtf16(std::string_view(utf8).substr(quoted->start, quoted->end - quoted->start)).size();
        m_quoted = appcore::TextRange{start, start + length};
    }
    const ScopedWindowDc dc(m_window);
    const ScopedSelectObject selected(dc.get(), m_font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    // The line height is a divisor in linesInSight and paint, so it must not be 0, even when the
    // metrics could not be read.
    m_lineHeight = std::max<int>(1, metrics.tmHeight);
    m_averageWidth = std::max<int>(1, metrics.tmAveCharWidth);
}

int View::charWidth(HDC dc, std::size_t at)
{
    const wchar_t c = m_text[at];
    // A surrogate pair is measured whole at its high half and not cached, as m_widths has entries
    // for single units. The low half then counts 0, so the pair is counted once.
    if (IS_HIGH_SURROGATE(c) && at + 1 < m_text.size()) {
        SIZE size{};
        GetTextExtentPoint32W(dc, m_text.data() + at, 2, &size);
        return size.cx;
    }
    if (IS_LOW_SURROGATE(c))
        return 0;  // measured with its pair
    // A tab shares the space's entry because paint draws it as a space. known refers into the
    // cache, so assigning it below stores the width.
    int& known = m_widths[c == L'\t' ? L' ' : c];
    if (known < 0) {
        const wchar_t measured = c == L'\t' ? L' ' : c;
        INT width = 0;
        GetCharWidth32W(dc, measured, measured, &width);
        known = width;
    }
    return known;
}

int View::widthOf(HDC dc, std::size_t from, std::size_t to)
{
    int width = 0;
    for (std::size_t i = from; i < to; ++i)
        width += charWidth(dc, i);
    return width;
}

// Each paragraph broken after its last space that fits, or inside a word
// that is wider than the view; spaces may run past the edge.
void View::wrap(int width)
{
    m_wrappedAt = width;
    m_lines.clear();
    const ScopedWindowDc dc(m_window);
    const ScopedSelectObject selected(dc.get(), m_font);
    const std::size_t size = m_text.size();
    std::size_t paragraph = 0;
    // One round per paragraph. An empty text, or one that ends in a line break, still gets a final
    // empty line.
    for (;;) {
        std::size_t end = m_text.find_first_of(L"\r\n", paragraph);
        if (end == std::wstring::npos)
            end = size;
        std::size_t lineStart = paragraph;
        std::size_t afterSpace = std::wstring::npos;
        int x = 0;
        for (std::size_t i = paragraph; i < end; ++i) {
            const int w = charWidth(dc.get(), i);
            // A line is cut before unit i if that unit would overflow. It must already hold a
            // unit, or a character wider than the view would never be placed; spaces may hang over
            // the edge, and a width of 0 keeps the low half of a surrogate pair with its high
            // half.
            if (x + w > width && i > lineStart && m_text[i] != L' ' && w > 0) {
                // With width 50 and units 10 wide, "ab cdefg" overflows at "e" (i = 5). The last
                // space gives a cut at 3, so the line is "ab " and "cd" moves down. Without a
                // space the cut would be at 5.
                const std::size_t cut = afterSpace != std::wstring::npos && afterSpace > lineStart ? afterSpace : i;
                m_lines.push_back({lineStart, cut - lineStart});
                lineStart = cut;
                afterSpace = std::wstring::npos;
                // The units between the cut and i have been passed already, so the new line starts
                // with their width, 20 in that example.
                x = widthOf(dc.get(), cut, i);
            }
            x += w;
            if (m_text[i] == L' ')
                afterSpace = i + 1;
        }
        m_lines.push_back({lineStart, end - lineStart});
        if (end == size)
            break;
        // CR LF is skipped as one break. The break's own units belong to no line.
        paragraph = end + (m_text[end] == L'\r' && end + 1 < size && m_text[end + 1] == L'\n' ? 2 : 1);
    }
}

int View::linesInSight() const
{
    RECT client{};
    GetClientRect(m_window, &client);
    // Whole lines only, and at least 1 so that paging still moves in a tiny view. A height of 200
    // with padding 3 and lines of 16 gives 194 / 16 = 12.
    return std::max<int>(1, (client.bottom - 2 * padding()) / m_lineHeight);
}

// Callers may pass a line out of range, such as -1 or the line count: it is clamped here.
void View::scrollTo(long long line)
{
    // The highest top line that still fills the view: 100 lines with 12 in sight give 88, and a
    // text that fits gives 0.
    const long long last = std::max<long long>(0, static_cast<long long>(m_lines.size()) - linesInSight());
    m_top = static_cast<int>(std::clamp<long long>(line, 0, last));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL greys the bar out instead of hiding it. Hiding it would widen the client
    // area and make the text wrap again.
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    // nMax is the last line's index, not the count. With nPage set, the thumb stops at nMax -
    // nPage + 1, the same limit as last.
    info.nMax = static_cast<int>(m_lines.size()) - 1;
    info.nPage = static_cast<UINT>(linesInSight());
    info.nPos = m_top;
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
    InvalidateRect(m_window, nullptr, TRUE);
}

std::size_t View::lineOf(std::size_t offset) const
{
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), offset,
                                        [](std::size_t o, const Line& line) { return o < line.start; });
    return after == m_lines.begin() ? 0 : static_cast<std::size_t>(after - m_lines.begin() - 1);
}

void View::paint()
{
    const ScopedPaint painting(m_window);
    const HDC dc = painting.dc();
    const ScopedSelectObject selected(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const RECT dirty = painting.area();
    const int pad = padding();
    // Raising y - pad to 0 counts the top padding as part of the first line and keeps a negative
    // number out of the unsigned cast.
    const auto lineAtY = [&](LONG y) {
        return static_cast<std::size_t>(m_top) + static_cast<std::size_t>(std::max<LONG>(0, y - pad) / m_lineHeight);
    };
    const std::size_t first = lineAtY(dirty.top);
    // The + 1 takes in a line cut off by the lower edge, which linesInSight does not count.
    const std::size_t last = std::min(m_lines.size(), lineAtY(dirty.bottom) + 1);
    for (std::size_t i = first; i < last; ++i) {
        const Line& line = m_lines[i];
        std::wstring shown = m_text.substr(line.start, line.length);
        std::replace(shown.begin(), shown.end(), L'\t', L' ');
        // The quoted text's part of the line, set apart for direction.
        if (m_quoted) {
            // Both ends are clamped to the line and made relative to it. For a line from 10 to 30,
            // a quote from 25 to 50 gives 15 and 20; a quote from 40 to 50 gives 20 and 20, so
            // nothing is replaced.
            const std::size_t from = std::clamp(m_quoted->start, line.start, line.start + line.length) - line.start;
            const std::size_t to = std::clamp(m_quoted->end, line.start, line.start + line.length) - line.start;
            if (from < to) {
                shown.replace(
                    from, to - from,
                    appcore::ToUtf16(appcore::IsolatedForDirection(appcore::ToUtf8(shown.substr(from, to - from)))));
            }
        }
        TextOutW(dc, pad, pad + static_cast<int>(i - static_cast<std::size_t>(m_top)) * m_lineHeight, shown.c_str(),
                 static_cast<int>(shown.size()));
    }
}

void View::copy() const
{
    if (!OpenClipboard(m_window))
        return;
    EmptyClipboard();
    // CF_UNICODETEXT needs the terminating null, hence one unit more.
    const std::size_t bytes = (m_text.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::copy_n(m_text.c_str(), m_text.size() + 1, static_cast<wchar_t*>(target));
            GlobalUnlock(memory);
            // After success the system owns the memory, so it is freed here only when the call
            // fails.
            if (!SetClipboardData(CF_UNICODETEXT, memory))
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

LRESULT View::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // The padding on both sides, and once more as slack.
        const int width = std::max(1, static_cast<int>(LOWORD(lParam)) - 3 * padding());
        // A change of height alone keeps the lines, and a width of 0, as at creation, is not
        // wrapped for.
        if (width != m_wrappedAt && LOWORD(lParam) > 0)
            wrap(width);
        // Needed even without a new wrap, as the height decides the page size and how far m_top
        // may go.
        scrollTo(m_top);
        return 0;
    }
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(m_window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_WINDOW));
        return 1;
    }
    case WM_VSCROLL: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // The track position is read from the scroll bar because the message itself carries only
        // 16 bits of it.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_window, SB_VERT, &info);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            scrollTo(m_top - 1);
            break;
        case SB_LINEDOWN:
            scrollTo(m_top + 1);
            break;
        case SB_PAGEUP:
            scrollTo(m_top - linesInSight());
            break;
        case SB_PAGEDOWN:
            scrollTo(m_top + linesInSight());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scrollTo(info.nTrackPos);
            break;
        case SB_TOP:
            scrollTo(0);
            break;
        case SB_BOTTOM:
            scrollTo(static_cast<long long>(m_lines.size()));
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One notch is WHEEL_DELTA, 120, and moves three lines, upwards for a positive delta.
        // Multiplying first lets a finer wheel's 40 move one line.
        scrollTo(m_top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(m_window);
        return 0;
    case WM_GETDLGCODE:
        // Without this the dialog manager would use the arrow keys to move between controls.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
            scrollTo(m_top - 1);
            break;
        case VK_DOWN:
            scrollTo(m_top + 1);
            break;
        case VK_PRIOR:
            scrollTo(m_top - linesInSight());
            break;
        case VK_NEXT:
            scrollTo(m_top + linesInSight());
            break;
        case VK_HOME:
            scrollTo(0);
            break;
        case VK_END:
            scrollTo(static_cast<long long>(m_lines.size()));
            break;
        case 'C':
            if (GetKeyState(VK_CONTROL) < 0)
                copy();
            break;
        default:
            break;
        }
        return 0;
    case WM_COPY:
        copy();
        return 0;
    // For a screen reader: read-only text whose value is the whole text. It
    // has no name of its own, so the text is not read twice.
    case WM_GETOBJECT:
        return m_accessible.Answer(m_window, wParam, lParam, [this] {
            return accessibleobject::Overrides{ROLE_SYSTEM_TEXT, STATE_SYSTEM_READONLY, std::wstring(), m_text};
        });
    // As the edit control answers them.
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(std::max<std::size_t>(1, m_lines.size()));
    case EM_LINEINDEX:
        return wParam < m_lines.size() ? static_cast<LRESULT>(m_lines[wParam].start) : -1;
    case EM_GETRECT: {
        RECT client{};
        GetClientRect(m_window, &client);
        // ScrollingMessageBox::sizeToText takes the rectangle's top as the padding when it works
        // out the box's height.
        const int pad = padding();
        *reinterpret_cast<RECT*>(lParam) = {pad, pad, client.right - pad, pad + linesInSight() * m_lineHeight};
        return 0;
    }
    case EM_POSFROMCHAR: {
        if (wParam >= m_text.size() || m_lines.empty())
            return -1;
        const std::size_t line = lineOf(wParam);
        const ScopedWindowDc dc(m_window);
        const ScopedSelectObject selected(dc.get(), m_font);
        // The min places an offset that lies on a line break at the end of its line instead of
        // measuring the break.
        const int x = padding() + widthOf(dc.get(), m_lines[line].start,
                                          std::min(wParam, m_lines[line].start + m_lines[line].length));
        // A line scrolled out above gives a negative y, to be read from its word as a signed
        // number.
        const int y = padding() + (static_cast<int>(line) - m_top) * m_lineHeight;
        return MAKELRESULT(static_cast<WORD>(x), static_cast<WORD>(y));
    }
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = reinterpret_cast<View*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The last message a window gets. The pointer is cleared before the delete, and the message
    // itself goes on to DefWindowProcW.
    if (message == WM_NCDESTROY && view) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete view;
        view = nullptr;
    }
    // Messages sent during CreateWindowExW come before a View is attached and take the default
    // path, which also stores the window text.
    return view ? view->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

void registerClass()
{
    // The static makes this run once, since registering the same class name again would fail.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

HWND Create(HWND parent, int id, const std::wstring& text, HFONT font)
{
    registerClass();
    const HWND window = CreateWindowExW(
        WS_EX_CLIENTEDGE, kClassName, text.c_str(), WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // The View's constructor measures the font on the window, so the window must exist first. It
    // was created 0 by 0, so the lines are made when the parent gives it a size.
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new View(window, text, font)));
    return window;
}

}  // namespace errortextview
