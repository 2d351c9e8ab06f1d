// SPDX-License-Identifier: MIT
// The diagnostic log: a file, named at start-up, to which every reported
// error is appended. It never holds the program up: a pipe without a reader,
// or one whose reader has stopped reading, costs the lines, not the program.
// The web page has no files: there the log never opens and takes no lines.
#pragma once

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

    // Makes the name (UTF-8 on Windows) absolute and opens the file for
    // appending, creating it when missing, if its directory exists. Otherwise
    // nothing is logged. The open does not wait: a named pipe that nobody
    // reads yet means no log for this run. On Windows a named pipe
    // (\\.\pipe\NAME) is opened when its server is there, and written to
    // without waiting too; other devices are not opened.
    void Open(const std::string& name);

#if defined(_WIN32)
    bool IsOpen() const noexcept
    {
        return m_file != nullptr;
    }
#else
    bool IsOpen() const noexcept
    {
        return m_fd >= 0;
    }
#endif

    // Appends one line; written through at once, so that nothing is lost when
    // the program ends abruptly. What a pipe cannot take at once is dropped,
    // and a reader that has gone away neither blocks nor ends the program.
    void WriteLine(std::string_view line) noexcept;

private:
#if defined(_WIN32)
    void* m_file = nullptr;  // the file's HANDLE
#else
    int m_fd = -1;
#endif
    // The last line reached the file only in part: the next one starts on a
    // line of its own. Unused where the log is never written (the web page).
    [[maybe_unused]] bool m_lineCut = false;
};

}  // namespace appcore
