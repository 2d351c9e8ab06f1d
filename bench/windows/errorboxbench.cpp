// SPDX-License-Identifier: MIT
// How long the error box takes to open, painted, for a field text of each
// size: the time from the call that shows it to the first timer message of
// its modal loop, which comes only once every paint is done. Then OK. The
// field's text is one word of digits, or with --words words of seven
// digits and a space, as the long-message test types them.
//   errorbox_bench [--words] [CHARACTERS...]   (defaults 65536 and 1048576)
#include "messagebox.h"

#include "appcore/errortext.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::chrono::steady_clock::time_point shownAt;

void CALLBACK answerOk(HWND, UINT, UINT_PTR timer, DWORD)
{
    shownAt = std::chrono::steady_clock::now();
    KillTimer(nullptr, timer);
    if (const HWND box = FindWindowW(nullptr, L"errorbox_bench"))
        PostMessageW(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<long> sizes;
    bool words = false;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--words")
            words = true;
        else
            sizes.push_back(std::wcstol(argv[i], nullptr, 10));
    }
    if (sizes.empty())
        sizes = {65536, 1048576};
    for (const long size : sizes) {
        std::string field;
        while (field.size() < static_cast<std::size_t>(size))
            field += words ? "1234567 " : "7";
        field.resize(static_cast<std::size_t>(size));
        if (!words)
            field += 'x';
        const std::string text = appcore::ErrorBoxText("\"" + field + "\" is an invalid float");
        const auto start = std::chrono::steady_clock::now();
        SetTimer(nullptr, 0, 1, &answerOk);
        const int result =
            ShowMessageBox(nullptr, text, "errorbox_bench", MessageBoxFlags::OkCancel | MessageBoxFlags::IconError);
        const auto end = std::chrono::steady_clock::now();
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        std::printf("%zu characters%s: box painted after %lld ms, closed after %lld ms (result %d)\n", field.size(),
                    words ? " in words" : "",
                    static_cast<long long>(duration_cast<milliseconds>(shownAt - start).count()),
                    static_cast<long long>(duration_cast<milliseconds>(end - start).count()), result);
    }
    return 0;
}
