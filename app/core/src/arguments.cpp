// SPDX-License-Identifier: MIT
#include "appcore/arguments.h"

#if defined(_WIN32)
#include "appcore/utf16.h"

#include <windows.h>

#include <memory>
#include <string_view>
#endif

namespace appcore {

#if defined(_WIN32)

namespace {
struct LocalMemoryFree {
    void operator()(wchar_t** memory) const noexcept { LocalFree(memory); }
};

using CommandLineToArgvWFn = LPWSTR*(WINAPI*)(LPCWSTR, int*);

// The system's splitter lives in shell32, which with the libraries it loads
// costs milliseconds: it is loaded only for a command line that needs it.
CommandLineToArgvWFn systemSplitter()
{
    static const CommandLineToArgvWFn splitter = [] {
        // A known system library: always the system folder's copy, also on
        // a Windows 7 without the search flags of LoadLibraryEx.
        const HMODULE shell32 = LoadLibraryW(L"shell32.dll");
        return shell32 ? reinterpret_cast<CommandLineToArgvWFn>(
                             reinterpret_cast<void*>(GetProcAddress(shell32, "CommandLineToArgvW")))
                       : nullptr;
    }();
    return splitter;
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// A command line that is the program's name alone, as a program started
// without arguments has it: a name with neither quotes nor blanks, or one
// whole in quotes, then at most blanks. Split by the system's rules it is that
// name without its quotes.
bool nameAlone(std::wstring_view commandLine, std::wstring& name)
{
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        end = commandLine.find(L'"', 1);
        if (end == std::wstring_view::npos)
            return false;
        name = commandLine.substr(1, end - 1);
        ++end;
    } else {
        while (end < commandLine.size() && !isBlank(commandLine[end]) && commandLine[end] != L'"')
            ++end;
        if (end < commandLine.size() && commandLine[end] == L'"')
            return false;
        name = commandLine.substr(0, end);
    }
    for (; end < commandLine.size(); ++end)
        if (!isBlank(commandLine[end]))
            return false;
    return !name.empty();
}

}  // namespace

std::vector<std::string> SplitCommandLine(const wchar_t* commandLine)
{
    std::wstring name;
    if (nameAlone(commandLine, name))
        return {ToUtf8(name)};
    const CommandLineToArgvWFn splitter = systemSplitter();
    if (!splitter)
        return {};
    int count = 0;
    const std::unique_ptr<wchar_t*[], LocalMemoryFree> arguments(splitter(commandLine, &count));
    if (!arguments)
        return {};
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(ToUtf8(arguments[i]));
    return texts;
}

ProgramArguments::ProgramArguments(int, char**) : m_texts(SplitCommandLine(GetCommandLineW()))
{
    for (const std::string& text : m_texts)
        m_pointers.push_back(text.c_str());
}

#else

ProgramArguments::ProgramArguments(int argc, char** argv) : m_texts(argv, argv + argc)
{
    for (const std::string& text : m_texts)
        m_pointers.push_back(text.c_str());
}

#endif

}  // namespace appcore
