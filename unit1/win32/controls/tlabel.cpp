// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/tlabel.h"

#include "appcore/labelcolour.h"

#include "unit1/win32/controls/subclass.h"

#include "appshell/dpi.h"

#include "appcore/utf16.h"

#include <vector>

namespace controls {

namespace {

COLORREF toColorRef(const unit1::Rgb& colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

// The colour a label without one of its own draws in: the desktop's window
// text where it reads on the sky blue, black where a dark or high-contrast
// scheme's light text would not.
COLORREF labelTextColour()
{
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    return toColorRef(appcore::LabelTextColour({GetRValue(windowText), GetGValue(windowText), GetBValue(windowText)}));
}

std::wstring windowText(HWND window)
{
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), static_cast<std::size_t>(length));
}

// The label face at its em height in pixels at the DPI. The family hint
// (FF_ROMAN) makes a substitute for a missing face a serif too.
HFONT createLabelFont(const unit1::ControlDefinition& definition, UINT dpi)
{
    return CreateFontW(-dpi::Scale(definition.fontHeight, dpi), 0, 0, 0, definition.bold ? FW_BOLD : FW_NORMAL, FALSE,
                       FALSE, FALSE, EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DRAFT_QUALITY,
                       VARIABLE_PITCH | FF_ROMAN, appcore::ToUtf16(definition.fontFamily).c_str());
}

}  // namespace

void TLabel::Create(HWND parent, const unit1::ControlDefinition& definition, Scene& scene, UINT dpi)
{
    m_definition = &definition;
    m_scene = &scene;
    m_dpi = dpi;
    const std::wstring caption = appcore::ToUtf16(definition.text);
    m_font96.reset(createLabelFont(definition, dpi::kDefault));
    // At 96 DPI the measuring font draws too.
    m_font.reset(dpi == dpi::kDefault ? nullptr : createLabelFont(definition, dpi));
    // Laid out before the control exists, so that it is created at its size.
    layOut(parent, caption);
    const SIZE size = sizeAtDpi();
    const int left = dpi::Scale(definition.bounds.left, dpi);
    const int top = dpi::Scale(definition.bounds.top, dpi);
    m_window =
        CreateChild(parent, L"STATIC", caption.c_str(), SS_LEFT, 0, -1, {left, top, left + size.cx, top + size.cy});
    // The control knows its font as well, for whoever asks it.
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(fontAtDpi()), FALSE);
    if (definition.background)
        m_background.reset(CreateSolidBrush(toColorRef(*definition.background)));
    Subclass(m_window, this);
}

std::string TLabel::Caption() const
{
    return appcore::ToUtf8(windowText(m_window));
}

void TLabel::SetCaption(const std::string& utf8)
{
    const std::wstring caption = appcore::ToUtf16(utf8);
    if (caption == windowText(m_window))
        return;
    const RECT before = Bounds();
    SetWindowTextW(m_window, caption.c_str());
    layOut(m_window, caption);
    adjustToCaption();
    // The old and the new rectangle, in every window that paints them: the
    // window itself and the drawn controls above (the picture covers a long
    // result).
    RECT changed{};
    const RECT after = Bounds();
    UnionRect(&changed, &before, &after);
    RedrawWindow(GetParent(m_window), &changed, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TLabel::Place(UINT dpi)
{
    m_dpi = dpi;
    // At 96 DPI the measuring font draws too.
    m_font.reset(dpi == dpi::kDefault ? nullptr : createLabelFont(*m_definition, dpi));
    // The control knows its font as well, for whoever asks it.
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(fontAtDpi()), FALSE);
    // Moved and sized in one call (under Wine each is a trip to the server);
    // applyDpi redraws the whole window.
    const SIZE size = sizeAtDpi();
    SetWindowPos(m_window, nullptr, dpi::Scale(m_definition->bounds.left, dpi),
                 dpi::Scale(m_definition->bounds.top, dpi), size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
}

HFONT TLabel::fontAtDpi() const noexcept
{
    return m_font ? m_font.get() : m_font96.get();
}

// Measured in a device context of the window measuring (the label or,
// before it exists, its parent: the same screen either way).
void TLabel::layOut(HWND measuring, std::wstring_view caption)
{
    const ScopedWindowDc dc(measuring);
    m_layout = CaptionLayout(dc.get(), m_font96.get(), caption);
}

void TLabel::adjustToCaption()
{
    // Neither redrawn nor its old pixels kept: whoever resizes it redraws
    // what changed (SetCaption the old and the new rectangle, applyDpi the
    // whole window); under Wine the system's own copying and invalidating
    // took a press 1 to 2 ms.
    const SIZE size = sizeAtDpi();
    SetWindowPos(m_window, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
}

// The size at 96 DPI, enlarged: the label is the 96-DPI one at every DPI.
SIZE TLabel::sizeAtDpi() const
{
    const SIZE measured = m_layout.Size();
    return {dpi::Scale(measured.cx + 1, m_dpi), dpi::Scale(measured.cy + 1, m_dpi)};
}

RECT TLabel::Bounds() const
{
    RECT bounds{};
    GetWindowRect(m_window, &bounds);
    MapWindowPoints(nullptr, GetParent(m_window), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

void TLabel::Draw(HDC dc) const
{
    RECT bounds = Bounds();
    if (m_background)
        FillRect(dc, &bounds, m_background.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_definition->textColour ? toColorRef(*m_definition->textColour) : labelTextColour());
    // Clipped: the label paints only inside its own rectangle.
    m_layout.Draw(dc, fontAtDpi(), {bounds.left, bounds.top}, bounds, m_dpi);
}

LRESULT TLabel::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintControlFromScene(window, *m_scene);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the scene paints all of it
    case WM_SETTEXT:
        // The text only: the static control would paint it at once its own
        // way, before the scene paints it again (SetCaption invalidates).
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return PassOn(window, message, wParam, lParam);
    }
}

}  // namespace controls
