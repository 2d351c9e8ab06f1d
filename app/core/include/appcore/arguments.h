// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <vector>

namespace appcore {

// The program's command-line arguments as UTF-8 texts, the program's name
// first. On Windows they come from the UTF-16 command line: main's argv holds
// them in the ANSI code page, which loses a file name outside it. Elsewhere
// they are argv as given.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);

    std::span<const char* const> View() const noexcept { return m_pointers; }

private:
    std::vector<std::string> m_texts;
    std::vector<const char*> m_pointers;
};

#if defined(_WIN32)
// The arguments of a Windows command line, split by the system's rules
// (CommandLineToArgvW) and converted to UTF-8.
//   SplitCommandLine(L"tri.exe \"--debug-log=C:\\a b\\x.log\"") -> {"tri.exe", "--debug-log=C:\\a b\\x.log"}
std::vector<std::string> SplitCommandLine(const wchar_t* commandLine);
#endif

}  // namespace appcore
