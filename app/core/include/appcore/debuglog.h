// SPDX-License-Identifier: MIT
// The diagnostic log: a file, named at start-up, to which every reported
// error is appended.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace appcore {

// The log's file name as the user gives it: the last argument that begins
// with "--debug-log=" (the rest of it), or else the value of the environment
// variable named after the application title followed by "_debuglog".
// Empty when neither names a file.
//   LogNameFrom({"tri", "--debug-log=a.log", "--debug-log=b.log"}, "tri") -> "b.log"
std::string LogNameFrom(std::span<const char* const> arguments, std::string_view title);

class DebugLog {
public:
    DebugLog() = default;
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;
    ~DebugLog();

    // Makes the name absolute and opens the file for appending, creating it
    // when missing, if its directory exists. Otherwise nothing is logged.
    void Open(const std::string& name);

    bool IsOpen() const noexcept { return m_file != nullptr; }

    // Appends one line; written through at once, so that nothing is lost when
    // the program ends abruptly.
    void WriteLine(std::string_view line) noexcept;

private:
    std::FILE* m_file = nullptr;
};

}  // namespace appcore
