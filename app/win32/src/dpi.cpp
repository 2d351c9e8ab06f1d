// SPDX-License-Identifier: MIT
#include "appshell/dpi.h"

#include "appshell/windyncalls.h"

namespace dpi {

namespace {

// Works out DPI values, scaled sizes, window frames and the message font, using the per-DPI calls
// from windyncalls where present and older ones otherwise. The fallbacks rest on this function,
// which reads the screen's vertical DPI and gives kDefault when there is no usable value.
UINT systemDpi()
{
    const HDC screen = GetDC(nullptr);
    const int value = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return value > 0 ? static_cast<UINT>(value) : kDefault;
}

}  // namespace

UINT ForWindow(HWND window)
{
    if (const auto getDpiForWindow = windyncalls::Get().GetDpiForWindow) {
        // GetDpiForWindow returns 0 for an invalid window, and the system's DPI then stands in.
        if (const UINT value = getDpiForWindow(window))
            return value;
    }
    return systemDpi();
}

UINT ForSystem()
{
    return systemDpi();
}

int Scale(int pixels96, UINT dpi)
{
    // MulDiv rounds to the nearest: 11 pixels at one and a half times kDefault are 16.5 and become
    // 17.
    return MulDiv(pixels96, static_cast<int>(dpi), static_cast<int>(kDefault));
}

SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi)
{
    RECT frame{0, 0, clientWidth, clientHeight};
    // The older call in the else branch takes no DPI, so dpi has no effect there.
    if (const auto adjustForDpi = windyncalls::Get().AdjustWindowRectExForDpi)
        adjustForDpi(&frame, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

LOGFONTW MessageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (const auto forDpi = windyncalls::Get().SystemParametersInfoForDpi) {
        if (forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
            return metrics.lfMessageFont;
    }
    // lfHeight may be negative, meaning character height, and the scaling keeps the sign: -12 at a
    // system DPI of 96 becomes -18 for 144.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // The system's metrics are for the system's DPI.
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(systemDpi()));
        return metrics.lfMessageFont;
    }
    // The last resort is a stock font, which is not scaled to dpi.
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return font;
}

}  // namespace dpi
