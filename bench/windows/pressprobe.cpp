// SPDX-License-Identifier: MIT
// How long a running window takes to answer a press of its compute button,
// measured from another process, as a user's click would be:
//   press_probe CAPTION [PRESSES]
// It finds the top-level window with that caption, fills the three fields
// (top to bottom) with 3, 4, 0 and 6, 8, 0 by turns, so that every press
// changes the result (the turns go on from the timed presses to the hooked
// ones, so that the first hooked press does not repeat the last timed one),
// and per press times from sending the click (BM_CLICK, which the button
// handles as a mouse press and release) until a label of the window shows a
// new text. One line of figures:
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
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Generous: a loaded machine may be slow, and a press that is answered at all
// is answered in milliseconds.
constexpr int pressLimitSeconds = 30;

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

double microseconds(LONGLONG ticks)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// The hooks of press_hook.dll in the window's thread, and the figures they
// keep in the library's shared section.
class HookFigures {
public:
    HookFigures() = default;
    HookFigures(const HookFigures&) = delete;
    HookFigures& operator=(const HookFigures&) = delete;
    ~HookFigures()
    {
        for (HHOOK hook : {m_call, m_return})
            if (hook)
                UnhookWindowsHookEx(hook);
        if (m_library)
            FreeLibrary(m_library);
    }

    bool install(HWND window)
    {
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring library(path, length);
        library.replace(library.find_last_of(L"\\/") + 1, std::wstring::npos, L"press_hook.dll");
        m_library = LoadLibraryW(library.c_str());
        if (!m_library) {
            std::fprintf(stderr, "press_probe: cannot load press_hook.dll\n");
            return false;
        }
        auto* call = procedure<HOOKPROC>("pressHookCall");
        auto* back = procedure<HOOKPROC>("pressHookReturn");
        m_read = procedure<void (*)(LONGLONG*, LONG*)>("pressHookRead");
        const DWORD thread = GetWindowThreadProcessId(window, nullptr);
        if (call && back && m_read) {
            m_call = SetWindowsHookExW(WH_CALLWNDPROC, call, m_library, thread);
            m_return = SetWindowsHookExW(WH_CALLWNDPROCRET, back, m_library, thread);
        }
        if (!m_call || !m_return) {
            std::fprintf(stderr, "press_probe: cannot hook the window's thread\n");
            return false;
        }
        return true;
    }

    // Total handling time in counter ticks, and the number of clicks handled.
    std::pair<LONGLONG, LONG> read() const
    {
        LONGLONG ticks = 0;
        LONG count = 0;
        m_read(&ticks, &count);
        return {ticks, count};
    }

private:
    // void (*)() stands for a function of any type; casting through it says so.
    template <typename Function>
    Function procedure(const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(m_library, name)));
    }

    HMODULE m_library = nullptr;
    HHOOK m_call = nullptr;
    HHOOK m_return = nullptr;
    void (*m_read)(LONGLONG*, LONG*) = nullptr;
};

struct Presses {
    std::vector<double> micros;         // click sent to new text seen
    std::vector<double> handlerMicros;  // inside the program, with hooks
    std::wstring answer;
};

// Presses the button PRESSES times, the first with the inputs of turn
// FIRSTTURN; nothing when a press went unanswered.
std::optional<Presses> pressAll(const Controls& controls, int presses, int firstTurn, const HookFigures* hook)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const wchar_t* inputs[2][3] = {{L"3", L"4", L"0"}, {L"6", L"8", L"0"}};
    Presses result;
    for (int press = 0; press < presses; ++press) {
        for (std::size_t i = 0; i < 3; ++i)
            SendMessageW(controls.fields[i], WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(inputs[(firstTurn + press) % 2][i]));
        const auto before = labelTexts(controls);
        const auto handledBefore = hook ? hook->read() : std::pair<LONGLONG, LONG>{};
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
                        result.answer = after[i];
                break;
            }
            if (now.QuadPart - start.QuadPart > pressLimitSeconds * frequency.QuadPart) {
                std::fprintf(stderr, "press_probe: no label of the window changed its text within %d s of press %d\n",
                             pressLimitSeconds, firstTurn + press + 1);
                return std::nullopt;
            }
        }
        result.micros.push_back(microseconds(now.QuadPart - start.QuadPart));
        if (hook) {
            // The hook library reaches the program with its first message,
            // so a press may pass before it counts.
            const auto handledAfter = hook->read();
            if (handledAfter.second == handledBefore.second + 1)
                result.handlerMicros.push_back(microseconds(handledAfter.first - handledBefore.first));
        }
    }
    if (hook && result.handlerMicros.empty()) {
        std::fprintf(stderr, "press_probe: the hooks saw no click being handled\n");
        return std::nullopt;
    }
    return result;
}

struct Summary {
    double median;
    double minimum;
    double maximum;
};

Summary summarize(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

}  // namespace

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
    std::sort(controls.fields.begin(), controls.fields.end(), [](HWND a, HWND b) { return topOf(a) < topOf(b); });

    const auto outside = pressAll(controls, presses, 0, nullptr);
    if (!outside)
        return 1;
    HookFigures hook;
    if (!hook.install(window))
        return 1;
    const auto inside = pressAll(controls, presses, presses, &hook);
    if (!inside)
        return 1;
    const Summary times = summarize(outside->micros);
    const Summary handler = summarize(inside->handlerMicros);
    std::printf(
        "presses=%d median_us=%.1f min_us=%.1f max_us=%.1f handler_median_us=%.1f handler_min_us=%.1f "
        "handler_max_us=%.1f result=\"%s\"\n",
        presses, times.median, times.minimum, times.maximum, handler.median, handler.minimum, handler.maximum,
        utf8(outside->answer).c_str());
    return 0;
}
