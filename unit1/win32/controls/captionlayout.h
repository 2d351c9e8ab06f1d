// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace controls {

// A label's caption laid out once at 96 DPI, as DrawText lays out a left-
// and top-aligned caption (lines broken at CR, LF and CR LF, tabs expanded
// to every eight average character widths, "&x" underlining x and "&&"
// showing "&"), and drawn at any DPI as that layout enlarged: every glyph
// starts where the 96-DPI layout puts it, scaled, in the font at the scaled
// em height. So the text keeps its 96-DPI proportions at every DPI; laid out
// anew in the larger font, the hinted advances of a 20-pixel font made the
// instruction 612 pixels wide at 120 DPI, where its 474 pixels at 96 DPI
// scale to 593.
class CaptionLayout {
public:
    CaptionLayout() = default;
    // Lays caption out in font96, the label's font at 96 DPI, selected into
    // a device context of dc's kind for the measuring.
    CaptionLayout(HDC dc, HFONT font96, std::wstring_view caption);

    // The size DrawText measures for the caption at 96 DPI; zero for an
    // empty caption.
    SIZE Size() const noexcept { return m_size; }

    // Draws the layout scaled to dpi with its top-left corner at origin,
    // clipped to clip, in fontAtDpi (the same face at the scaled em height)
    // and dc's text colour, without a background.
    void Draw(HDC dc, HFONT fontAtDpi, POINT origin, const RECT& clip, UINT dpi) const;

private:
    struct Line {
        std::wstring glyphs;    // what is drawn: prefixes gone, a tab as a space
        std::vector<int> ends;  // where each glyph ends, in 96-DPI pixels from the line's start
        int underlined = -1;    // the glyph a "&" prefix underlines, or -1
    };

    std::vector<Line> m_lines;
    SIZE m_size{0, 0};
    int m_lineHeight = 0;
    int m_ascent = 0;
};

}  // namespace controls
