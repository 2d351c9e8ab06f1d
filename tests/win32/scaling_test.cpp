// SPDX-License-Identifier: MIT
// At 120, 144 and 192 DPI the window is the 96-DPI window enlarged: its
// client area, the instruction band and the text in it are the 96-DPI ones
// scaled, and the picture at 192 DPI shrunk to half is the 96-DPI picture.
// Each DPI is set in the display settings before pytagoras.exe starts, as
// the user sets it. Set by the test registration:
//   PYTAGORAS_SHOTS_DIR  where to save the window at each DPI, when set
#include "desktop.h"

#include "unit1/tform1definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

using namespace desktop;

namespace {

const auto& definition = unit1::TForm1Definition;
constexpr int kDpis[] = {96, 120, 144, 192};

int scaled(int pixels96, int dpi)
{
    return MulDiv(pixels96, dpi, 96);
}

std::wstring instruction()
{
    for (const unit1::ControlDefinition& c : definition.controls)
        if (c.name == "Label6")
            return Wide(c.text);
    return {};
}

// The client area's pixels, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// What the window showed at one DPI once it stood still.
struct Window {
    Picture client;
    RECT instruction{};  // the instruction label, in client coordinates
    // The fields and buttons: the system draws them, in the desktop's
    // message font at the DPI.
    std::vector<RECT> systemDrawn;
};

Picture clientPicture(HWND form)
{
    const RECT client = ClientScreenRect(form);
    return {client.right - client.left, client.bottom - client.top, ScreenPixels(client)};
}

void saveWindow(HWND form, int dpi)
{
    const char* folder = std::getenv("PYTAGORAS_SHOTS_DIR");
    if (!folder || !*folder)
        return;
    std::wstring path = Wide(folder) + L"\\window-scaled-" + std::to_wstring(dpi) + L"dpi.png";
    if (path[0] == L'/') {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        path = L"Z:" + path;
    }
    const RECT frame = ScreenRect(form);
    EXPECT_TRUE(SaveScreenshot(path, &frame)) << Narrow(path);
}

// Starts the program at dpi and reads its window once the first paint has
// settled; then closes it.
Window openAt(int dpi)
{
    const DesktopDpi desktopDpi(dpi);
    Program program(PYTAGORAS_EXE);
    HWND form = nullptr;
    const std::wstring caption = Wide(definition.window.caption);
    EXPECT_TRUE(WaitFor([&] { return (form = FindTopLevel(program.Id(), caption)) != nullptr; }, 30s));
    if (!form)
        return {};
    const HWND label6 = FindDescendant(form, L"Static", instruction());
    EXPECT_TRUE(label6);
    Window window;
    if (label6)
        window.instruction = RectInParent(label6);
    // Painted once the band's last row is navy; still when two reads a while
    // apart agree.
    const RECT& band = window.instruction;
    EXPECT_TRUE(WaitFor([&] {
        Picture now = clientPicture(form);
        const bool still = now.pixels == window.client.pixels;
        window.client = std::move(now);
        return still && band.bottom > 0 && band.bottom <= window.client.height &&
               window.client.at(band.left, band.bottom - 1) == RGB(0, 0, 128);
    })) << "the window at "
        << dpi << " DPI was not painted";
    for (const wchar_t* className : {L"Edit", L"Button"})
        for (HWND control : ChildrenOfClass(form, className))
            window.systemDrawn.push_back(RectInParent(control));
    saveWindow(form, dpi);
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    return window;
}

const Window& windowAt(int dpi)
{
    static std::map<int, Window> windows;
    auto found = windows.find(dpi);
    if (found == windows.end())
        found = windows.emplace(dpi, openAt(dpi)).first;
    return found->second;
}

// The instruction's ink (the red of its white text on navy, summed down the
// band) column by column from the band's left edge to where the window cuts
// it off, resampled to 96-DPI columns.
std::vector<double> inkProfile(const Window& window, int dpi)
{
    const RECT band = window.instruction;
    std::vector<double> ink;
    for (int x = std::max<LONG>(band.left, 0); x < std::min<LONG>(band.right, window.client.width); ++x) {
        double column = 0;
        for (int y = std::max<LONG>(band.top, 0); y < std::min<LONG>(band.bottom, window.client.height); ++y)
            column += GetRValue(window.client.at(x, y));
        ink.push_back(column);
    }
    const double ratio = 96.0 / dpi;  // of a 96-DPI column per column
    std::vector<double> profile(static_cast<std::size_t>(static_cast<double>(ink.size()) * ratio), 0.0);
    for (std::size_t column = 0; column < ink.size(); ++column) {
        const double from = static_cast<double>(column) * ratio;
        const double to = from + ratio;
        for (auto target = static_cast<std::size_t>(from); target < profile.size() && static_cast<double>(target) < to;
             ++target) {
            const double overlap =
                std::min(to, static_cast<double>(target + 1)) - std::max(from, static_cast<double>(target));
            profile[target] += ink[column] * overlap;
        }
    }
    return profile;
}

// How far (in 96-DPI columns) the stretch [start, start + length) of base
// lies shifted in other: the shift within reach at which the two correlate
// best.
int shiftOf(const std::vector<double>& base, const std::vector<double>& other, int start, int length, int reach)
{
    auto correlation = [&](int shift) {
        double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
        for (int x = start; x < start + length; ++x) {
            const double a = base[static_cast<std::size_t>(x)];
            const int at = x + shift;
            const double b = at >= 0 && at < static_cast<int>(other.size()) ? other[static_cast<std::size_t>(at)] : 0.0;
            sumA += a;
            sumB += b;
            sumAA += a * a;
            sumBB += b * b;
            sumAB += a * b;
        }
        const double n = length;
        const double spread = std::sqrt((sumAA - sumA * sumA / n) * (sumBB - sumB * sumB / n));
        return spread > 0 ? (sumAB - sumA * sumB / n) / spread : -1.0;
    };
    int best = 0;
    for (int shift = -reach; shift <= reach; ++shift)
        if (correlation(shift) > correlation(best))
            best = shift;
    return best;
}

std::string describe(const RECT& r)
{
    char text[80];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

class Scaling : public testing::TestWithParam<int> {};

// The instruction band is the 96-DPI band scaled, and its text lies where
// the 96-DPI text lies, scaled: a text laid out anew in the larger font ran
// past the band's end and was cut.
TEST_P(Scaling, TheInstructionIsTheNinetySixDpiOneEnlarged)
{
    const int dpi = GetParam();
    const Window& base = windowAt(96);
    const Window& window = windowAt(dpi);
    ASSERT_FALSE(base.client.pixels.empty());
    ASSERT_FALSE(window.client.pixels.empty());
    EXPECT_EQ(window.client.width, scaled(definition.window.clientWidth, dpi));
    EXPECT_EQ(window.client.height, scaled(definition.window.clientHeight, dpi));
    const RECT expected{
        scaled(base.instruction.left, dpi), scaled(base.instruction.top, dpi),
        scaled(base.instruction.left, dpi) + scaled(base.instruction.right - base.instruction.left, dpi),
        scaled(base.instruction.top, dpi) + scaled(base.instruction.bottom - base.instruction.top, dpi)};
    EXPECT_TRUE(EqualRect(&window.instruction, &expected))
        << describe(window.instruction) << " where 96 DPI scaled is " << describe(expected);

    // The text where the 96-DPI text is, scaled, stretch by stretch: it runs
    // on no further and is cut off nowhere else. The small text is drawn
    // without antialiasing, so the ink differs; where it lies does not.
    const std::vector<double> baseInk = inkProfile(base, 96);
    const std::vector<double> ink = inkProfile(window, dpi);
    ASSERT_GT(baseInk.size(), 400u);
    EXPECT_NEAR(static_cast<double>(ink.size()), static_cast<double>(baseInk.size()), 1.0);
    constexpr int kStretch = 40;
    for (int start = 0; start + kStretch <= static_cast<int>(baseInk.size()); start += kStretch)
        EXPECT_LE(std::abs(shiftOf(baseInk, ink, start, kStretch, 24)), 1)
            << "the text from 96-DPI x = " << window.instruction.left * 96 / dpi + start << " on";
}

INSTANTIATE_TEST_SUITE_P(Win32, Scaling, testing::ValuesIn(kDpis),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

// Shrunk to half, the window at 192 DPI is the 96-DPI one. Compared block by
// block (8 x 8 pixels at 96 DPI): a glyph drawn at twice the size differs
// from the small one in its antialiasing only, and that averages out over a
// block; a text that runs on further or is cut off does not. The fields and
// buttons are left out: the system draws them, and draws the desktop font
// without antialiasing at its small size.
TEST(Scaling192, ShrunkToHalfIsTheNinetySixDpiWindow)
{
    const std::vector<RECT>& systemDrawn = windowAt(96).systemDrawn;
    ASSERT_EQ(systemDrawn.size(), 5u);
    const Picture& small = windowAt(96).client;
    const Picture& large = windowAt(192).client;
    ASSERT_EQ(large.width, 2 * small.width);
    ASSERT_EQ(large.height, 2 * small.height);
    constexpr int kBlock = 8;
    int worst = 0;
    POINT worstAt{};
    for (int top = 0; top + kBlock <= small.height; top += kBlock) {
        for (int left = 0; left + kBlock <= small.width; left += kBlock) {
            const RECT block{left - 1, top - 1, left + kBlock + 1, top + kBlock + 1};
            if (std::any_of(systemDrawn.begin(), systemDrawn.end(), [&](const RECT& control) {
                    RECT overlap{};
                    return IntersectRect(&overlap, &block, &control) != FALSE;
                }))
                continue;
            int smallSum[3] = {};
            int largeSum[3] = {};
            for (int y = top; y < top + kBlock; ++y) {
                for (int x = left; x < left + kBlock; ++x) {
                    const COLORREF s = small.at(x, y);
                    smallSum[0] += 4 * GetRValue(s);
                    smallSum[1] += 4 * GetGValue(s);
                    smallSum[2] += 4 * GetBValue(s);
                    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                        const COLORREF l = large.at(2 * x + dx, 2 * y + dy);
                        largeSum[0] += GetRValue(l);
                        largeSum[1] += GetGValue(l);
                        largeSum[2] += GetBValue(l);
                    }
                }
            }
            for (int channel = 0; channel < 3; ++channel) {
                const int difference = std::abs(smallSum[channel] - largeSum[channel]) / (4 * kBlock * kBlock);
                if (difference > worst) {
                    worst = difference;
                    worstAt = {left, top};
                }
            }
        }
    }
    EXPECT_LE(worst, 24) << "the block at (" << worstAt.x << "," << worstAt.y << ") at 96 DPI";
}

}  // namespace
