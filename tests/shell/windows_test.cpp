// SPDX-License-Identifier: MIT
// What the shell takes from Windows: the command line and the environment in
// UTF-16, the back trace, and the diagnostic log on files with any name and
// on named pipes.
#include "appcore/apptitle.h"
#include "appcore/arguments.h"
#include "appcore/debuglog.h"
#include "appcore/exceptions.h"
#include "appcore/utf16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// "log" in Japanese: outside every single-byte ANSI code page, so a path
// through the A functions or main's argv turns it into question marks.
const std::string kJapanese = "\xE6\x97\xA5\xE5\xBF\x97";

TEST(SplitCommandLine, FollowsTheSystemsQuotingAndKeepsEveryCharacter)
{
    struct Row {
        const wchar_t* commandLine;
        std::vector<std::string> arguments;
    };
    const Row rows[] = {
        {L"tri.exe --debug-log=a.log", {"tri.exe", "--debug-log=a.log"}},
        {L"\"C:\\Program Files\\tri.exe\" \"--debug-log=C:\\a b\\x.log\"",
         {"C:\\Program Files\\tri.exe", "--debug-log=C:\\a b\\x.log"}},
        {L"tri.exe --debug-log=C:\\\u65E5\u5FD7\\x.log", {"tri.exe", "--debug-log=C:\\" + kJapanese + "\\x.log"}},
        {L"tri.exe a\\\\\"b c\"", {"tri.exe", "a\\b c"}},  // 2n backslashes before a quote give n
        // The program's name alone, split without the system's splitter.
        {L"tri.exe", {"tri.exe"}},
        {L"\"C:\\Program Files\\tri.exe\" \t", {"C:\\Program Files\\tri.exe"}},
        {L"C:\\\u65E5\u5FD7\\tri.exe", {"C:\\" + kJapanese + "\\tri.exe"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(appcore::ToUtf8(row.commandLine));
        EXPECT_EQ(appcore::SplitCommandLine(row.commandLine), row.arguments);
    }
}

TEST(ProgramArguments, StartWithThisProgram)
{
    const appcore::ProgramArguments arguments(0, nullptr);
    ASSERT_FALSE(arguments.View().empty());
    EXPECT_EQ(appcore::TitleFromPath(arguments.View()[0]), "shell_windows_test");
}

TEST(LogName, VariableKeepsCharactersOutsideTheAnsiCodePage)
{
    _wputenv_s(L"tri_debuglog", L"C:\\\u65E5\u5FD7\\x.log");
    const std::vector<const char*> arguments{"tri"};
    EXPECT_EQ(appcore::LogNameFrom(arguments, "tri"), "C:\\" + kJapanese + "\\x.log");
    _wputenv_s(L"tri_debuglog", L"");
}

TEST(Exception, BackTraceStartsInThisProgram)
{
    const EConvertError error("\"x\" is an invalid float");
    ASSERT_GE(error.BackTrace().size(), 2U) << "the error's constructor and the place that made it";
    HMODULE module = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(error.BackTrace()[0]), &module));
    EXPECT_EQ(module, GetModuleHandleW(nullptr));
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DebugLog, OpensAFileWhoseNameIsOutsideTheAnsiCodePage)
{
    const auto directory = std::filesystem::temp_directory_path() / appcore::ToUtf16("debuglog_" + kJapanese);
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const auto file = directory / L"run.log";
    {
        std::ofstream(file, std::ios::binary) << "earlier run\n";
    }
    {
        appcore::DebugLog log;
        log.Open(appcore::ToUtf8(file.wstring()));
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine("line");
    }
    EXPECT_EQ(readFile(file), "earlier run\nline\n") << "appended, with bare line feeds";
    std::filesystem::remove_all(directory);
}

TEST(DebugLog, AppendsAfterWhatAnotherWriterAddedMeanwhile)
{
    const auto directory = std::filesystem::temp_directory_path() / "debuglog_shared";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const auto file = directory / "run.log";
    {
        appcore::DebugLog log;
        log.Open(file.string());
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine("first");
        {
            std::ofstream(file, std::ios::binary | std::ios::app) << "another program\n";
        }
        log.WriteLine("second");
    }
    EXPECT_EQ(readFile(file), "first\nanother program\nsecond\n");
    std::filesystem::remove_all(directory);
}

// The server end of a named pipe, which reads only when the test says so.
class DebugLogOnAPipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_name = L"\\\\.\\pipe\\pytagoras_debuglog_" + std::to_wstring(GetCurrentProcessId());
        m_server = CreateNamedPipeW(m_name.c_str(), PIPE_ACCESS_INBOUND,
                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        ASSERT_NE(m_server, INVALID_HANDLE_VALUE);
    }
    void TearDown() override { closeServer(); }

    std::string pipeName() const { return appcore::ToUtf8(m_name); }
    void closeServer()
    {
        if (m_server != INVALID_HANDLE_VALUE)
            CloseHandle(m_server);
        m_server = INVALID_HANDLE_VALUE;
    }

    // Everything the pipe holds now, without waiting for more.
    std::string drain()
    {
        std::string text;
        DWORD available = 0;
        while (PeekNamedPipe(m_server, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD count = 0;
            if (!ReadFile(m_server, chunk.data(), available, &count, nullptr))
                break;
            text.append(chunk, 0, count);
        }
        return text;
    }

    std::wstring m_name;
    HANDLE m_server = INVALID_HANDLE_VALUE;
};

TEST_F(DebugLogOnAPipe, WithoutAServerThereIsNoLogAndNoWait)
{
    closeServer();
    appcore::DebugLog log;
    log.Open(pipeName());
    EXPECT_FALSE(log.IsOpen());
    log.WriteLine("goes nowhere");
}

TEST_F(DebugLogOnAPipe, ServerThatDoesNotReadCostsLinesNotTime)
{
    appcore::DebugLog log;
    log.Open(pipeName());
    ASSERT_TRUE(log.IsOpen());
    const std::string line(99, 'x');
    constexpr int kLines = 1000;  // 100 kB, far beyond the pipe's buffer of 4 kB
    for (int i = 0; i < kLines; ++i)
        log.WriteLine(line);

    const std::string held = drain();
    ASSERT_FALSE(held.empty());
    EXPECT_LT(held.size(), kLines * (line.size() + 1));
    EXPECT_EQ(held.find_first_not_of("x\n"), std::string::npos);

    // A line that reached the pipe only in part is ended before the next.
    log.WriteLine("after the reader caught up");
    const bool lastCut = held.back() != '\n';
    EXPECT_EQ(drain(), std::string(lastCut ? "\n" : "") + "after the reader caught up\n");
    log.WriteLine("next");
    EXPECT_EQ(drain(), "next\n");
}

TEST_F(DebugLogOnAPipe, ALineCutShortIsEndedBeforeTheNextOne)
{
    appcore::DebugLog log;
    log.Open(pipeName());
    ASSERT_TRUE(log.IsOpen());
    const std::string longLine(1 << 20, 'm');
    log.WriteLine(longLine);
    const std::string held = drain();
    EXPECT_LT(held.size(), longLine.size());
    EXPECT_EQ(held.find_first_not_of('m'), std::string::npos);

    // Windows documents that such a write takes what fits; Wine takes all of
    // a write or nothing. Either way the next line is a line of its own.
    log.WriteLine("  Stack trace:");
    EXPECT_EQ(drain(), held.empty() ? "  Stack trace:\n" : "\n  Stack trace:\n");
    log.WriteLine("next");
    EXPECT_EQ(drain(), "next\n");
}

TEST_F(DebugLogOnAPipe, AServerThatHasGoneAwayDoesNotEndTheProgram)
{
    appcore::DebugLog log;
    log.Open(pipeName());
    ASSERT_TRUE(log.IsOpen());
    closeServer();
    const ULONGLONG start = GetTickCount64();
    log.WriteLine("nobody reads this");
    log.WriteLine("nor this");
    EXPECT_LT(GetTickCount64() - start, 1000U) << "the writes waited";
}

}  // namespace
