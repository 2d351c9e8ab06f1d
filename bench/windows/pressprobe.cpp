// SPDX-License-Identifier: MIT
// How long a running window takes to answer a press of its compute button,
// measured from another process, as a user's click would be:
//   press_probe CAPTION [PRESSES]
// It finds the top-level window with that caption, fills the three fields
// (top to bottom) with 3, 4, 0 and 6, 8, 0 by turns, so that every press
// changes the result, and per press times from sending the click (BM_CLICK,
// which the button handles as a mouse press and release) until a label of
// the window shows a new text. One line of figures:
//   presses=N median_us=US min_us=US max_us=US result="TEXT"
// The time includes two trips across processes; what the window paints
// afterwards is not in it.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Controls {
    std::vector<HWND> fields;  // top to bottom
    HWND compute = nullptr;
    std::vector<HWND> labels;
};

std::wstring textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring classOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

int topOf(HWND window)
{
    RECT bounds;
    GetWindowRect(window, &bounds);
    return bounds.top;
}

BOOL CALLBACK collect(HWND child, LPARAM parameter)
{
    auto& controls = *reinterpret_cast<Controls*>(parameter);
    const std::wstring name = classOf(child);
    if (_wcsicmp(name.c_str(), L"Edit") == 0)
        controls.fields.push_back(child);
    else if (_wcsicmp(name.c_str(), L"Static") == 0)
        controls.labels.push_back(child);
    else if (_wcsicmp(name.c_str(), L"Button") == 0 && textOf(child) == L"Prepo\u010D\u00EDta\u0165")
        controls.compute = child;
    return TRUE;
}

std::vector<std::wstring> labelTexts(const Controls& controls)
{
    std::vector<std::wstring> texts;
    for (HWND label : controls.labels)
        texts.push_back(textOf(label));
    return texts;
}

std::string utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
    return result;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: press_probe CAPTION [PRESSES]\n");
        return 2;
    }
    const int presses = argc > 2 ? std::max(1, _wtoi(argv[2])) : 200;

    // Shown means built: the window is shown after its controls are made.
    HWND window = nullptr;
    for (int waited = 0; !window && waited < 30000; waited += 20) {
        window = FindWindowW(nullptr, argv[1]);
        if (!window || !IsWindowVisible(window)) {
            window = nullptr;
            Sleep(20);
        }
    }
    if (!window) {
        std::fprintf(stderr, "press_probe: no window with that caption\n");
        return 1;
    }
    Controls controls;
    EnumChildWindows(window, collect, reinterpret_cast<LPARAM>(&controls));
    if (controls.fields.size() != 3 || !controls.compute) {
        std::fprintf(stderr, "press_probe: expected three fields and the compute button, found %zu fields%s\n",
                     controls.fields.size(), controls.compute ? "" : " and no button");
        return 1;
    }
    std::sort(controls.fields.begin(), controls.fields.end(),
              [](HWND a, HWND b) { return topOf(a) < topOf(b); });

    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const wchar_t* inputs[2][3] = {{L"3", L"4", L"0"}, {L"6", L"8", L"0"}};
    std::vector<double> micros;
    std::wstring answer;
    for (int press = 0; press < presses; ++press) {
        for (std::size_t i = 0; i < 3; ++i)
            SendMessageW(controls.fields[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(inputs[press % 2][i]));
        const auto before = labelTexts(controls);
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        SendMessageW(controls.compute, BM_CLICK, 0, 0);
        LARGE_INTEGER now = start;
        for (;;) {
            const auto after = labelTexts(controls);
            QueryPerformanceCounter(&now);
            if (after != before) {
                for (std::size_t i = 0; i < after.size(); ++i)
                    if (after[i] != before[i])
                        answer = after[i];
                break;
            }
            if (now.QuadPart - start.QuadPart > 5 * frequency.QuadPart) {
                std::fprintf(stderr, "press_probe: no label changed within 5 s of a press\n");
                return 1;
            }
        }
        micros.push_back(static_cast<double>(now.QuadPart - start.QuadPart) * 1e6 /
                         static_cast<double>(frequency.QuadPart));
    }
    std::sort(micros.begin(), micros.end());
    const std::size_t n = micros.size();
    const double median = n % 2 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2;
    std::printf("presses=%zu median_us=%.1f min_us=%.1f max_us=%.1f result=\"%s\"\n", n, median, micros.front(),
                micros.back(), utf8(answer).c_str());
    return 0;
}
