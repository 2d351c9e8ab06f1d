// SPDX-License-Identifier: MIT
#include "appcore/arguments.h"

#if defined(_WIN32)
#include "appcore/utf16.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#endif

namespace appcore {

#if defined(_WIN32)

namespace {
struct LocalMemoryFree {
    void operator()(wchar_t** memory) const noexcept { LocalFree(memory); }
};
}  // namespace

std::vector<std::string> SplitCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    const std::unique_ptr<wchar_t*[], LocalMemoryFree> arguments(CommandLineToArgvW(commandLine, &count));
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
