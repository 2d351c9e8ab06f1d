// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/captionlayout.h"

#include "appshell/dpi.h"
#include "appshell/scopedwin.h"

#include <algorithm>

namespace controls {

namespace {

// Lays a caption out in 96-DPI pixels and draws that same layout at any DPI. The constructor
// splits the caption into lines, takes the "&" prefixes out and has measureRuns fill the ends that
// belong to the glyphs; Draw scales those ends and hands GDI the differences as advances. Ends
// count from the line's start, not from the glyph before, so rounding while scaling does not add
// up along a line. An empty caption leaves no lines, a zero size and nothing to draw.
constexpr int kTabColumns = 8;

// The caption's lines, split where DrawText breaks them.
std::vector<std::wstring_view> splitLines(std::wstring_view caption)
{
    std::vector<std::wstring_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < caption.size(); ++at) {
        if (caption[at] != L'\r' && caption[at] != L'\n')
            continue;
        lines.push_back(caption.substr(start, at - start));
        // CR LF counts as one break: in "a\r\nb" the CR at 1 ends "a", the LF is stepped over, and
        // the next line starts at 3. Without this an empty line would appear between the two.
        if (caption[at] == L'\r' && at + 1 < caption.size() && caption[at + 1] == L'\n')
            ++at;
        start = at + 1;
    }
    // The rest is added even when empty, so a caption ending in a break has an empty last line,
    // which counts in the height.
    lines.push_back(caption.substr(start));
    return lines;
}

// Where each glyph of text ends, from x on: measured run by run between the
// tabs, a tab reaching to the next tab stop.
void measureRuns(HDC dc, const std::wstring& glyphs, const std::vector<bool>& isTab, int tabWidth,
                 std::vector<int>& ends)
{
    ends.assign(glyphs.size(), 0);
    int x = 0;
    std::size_t at = 0;
    while (at < glyphs.size()) {
        if (isTab[at]) {
            // Goes on to the next stop even from a stop: with a tab width of 48, x = 50 gives 96,
            // and x = 48 gives 96 too. The constructor keeps tabWidth at 1 or more, so the
            // division holds.
            x = (x / tabWidth + 1) * tabWidth;
            ends[at++] = x;
            continue;
        }
        std::size_t runEnd = at;
        while (runEnd < glyphs.size() && !isTab[runEnd])
            ++runEnd;
        const int count = static_cast<int>(runEnd - at);
        SIZE whole{};
        int fitted = 0;
        GetTextExtentExPointW(dc, glyphs.data() + at, count, 0, &fitted, ends.data() + at, &whole);
        for (std::size_t i = at; i < runEnd; ++i)
            ends[i] += x;
        x += whole.cx;
        at = runEnd;
    }
}

}  // namespace

CaptionLayout::CaptionLayout(HDC dc, HFONT font96, std::wstring_view caption)
{
    if (caption.empty())
        return;
    const ScopedSelectObject selected(dc, font96);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    m_lineHeight = metrics.tmHeight;
    m_ascent = metrics.tmAscent;
    const int tabWidth = std::max(1, kTabColumns * static_cast<int>(metrics.tmAveCharWidth));
    for (std::wstring_view text : splitLines(caption)) {
        Line line;
        std::vector<bool> isTab;
        for (std::size_t at = 0; at < text.size(); ++at) {
            wchar_t glyph = text[at];
            if (glyph == L'&') {
                if (at + 1 == text.size())
                    break;  // a lone prefix at the end shows nothing
                glyph = text[++at];
                // The index is taken before the glyph is appended, so it is the place the glyph is
                // about to get: "A&bc" gives "Abc" with 1 underlined. With several prefixes in a
                // line the last one wins.
                if (glyph != L'&')
                    line.underlined = static_cast<int>(line.glyphs.size());
            }
            // isTab grows in step with glyphs; measureRuns needs them equally long, and the space
            // stored for a tab cannot be told from a real one without it.
            isTab.push_back(glyph == L'\t');
            line.glyphs.push_back(glyph == L'\t' ? L' ' : glyph);
        }
        measureRuns(dc, line.glyphs, isTab, tabWidth, line.ends);
        m_size.cx = std::max<LONG>(m_size.cx, line.ends.empty() ? 0 : line.ends.back());
        m_lines.push_back(std::move(line));
    }
    m_size.cy = m_lineHeight * static_cast<LONG>(m_lines.size());
}

void CaptionLayout::Draw(HDC dc, HFONT fontAtDpi, POINT origin, const RECT& clip, UINT dpi) const
{
    const ScopedSelectObject selected(dc, fontAtDpi);
    const UINT previousAlign = SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    std::vector<int> advances;
    for (std::size_t index = 0; index < m_lines.size(); ++index) {
        const Line& line = m_lines[index];
        // The whole offset is scaled at once, so line positions do not gather rounding errors:
        // with a line height of 13 and an ascent of 11, the second line's baseline lies at 24,
        // which is 30 at 120 DPI.
        const int baseline = origin.y + dpi::Scale(static_cast<int>(index) * m_lineHeight + m_ascent, dpi);
        advances.resize(line.glyphs.size());
        int previous = 0;
        for (std::size_t at = 0; at < line.glyphs.size(); ++at) {
            const int end = dpi::Scale(line.ends[at], dpi);
            // Ends of 4, 8 and 16 at 144 DPI become 6, 12 and 24, hence advances of 6, 6 and 12.
            advances[at] = end - previous;
            previous = end;
        }
        ExtTextOutW(dc, origin.x, baseline, ETO_CLIPPED, &clip, line.glyphs.c_str(),
                    static_cast<UINT>(line.glyphs.size()), advances.data());
        if (line.underlined >= 0) {
            const auto at = static_cast<std::size_t>(line.underlined);
            const int left = origin.x + (at == 0 ? 0 : dpi::Scale(line.ends[at - 1], dpi));
            RECT underline{left, baseline + dpi::Scale(1, dpi), origin.x + dpi::Scale(line.ends[at], dpi),
                           baseline + dpi::Scale(2, dpi)};
            IntersectRect(&underline, &underline, &clip);
            const COLORREF colour = GetTextColor(dc);
            // An opaque ExtTextOutW without text fills the rectangle with the background colour,
            // so the text colour is lent to it for the call and no brush is needed.
            const COLORREF previousBk = SetBkColor(dc, colour);
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &underline, nullptr, 0, nullptr);
            SetBkColor(dc, previousBk);
        }
    }
    SetTextAlign(dc, previousAlign);
}

}  // namespace controls
