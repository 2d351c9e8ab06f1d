// SPDX-License-Identifier: MIT
// The texts the shell derives: the error box text, the application title and
// the name of the diagnostic log, and how the log takes its lines.
#include "appcore/apptitle.h"
#include "appcore/debuglog.h"
#include "appcore/errortext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTail = "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

TEST(ErrorBoxText, AppendsOnePeriodAndTheFixedLines)
{
    struct Row {
        const char* message;
        std::string expectedStart;
    };
    const Row rows[] = {
        {"Invalid floating point operation", "Invalid floating point operation."},
        {"\"x\" is an invalid float", "\"x\" is an invalid float."},
        {"Already ends with a period.", "Already ends with a period."},  // no second period
        {"", ""},                                                        // the text begins with the line breaks
        {"\"5%\" is an invalid float", "\"5%\" is an invalid float."},   // taken literally, never as a format
        {"\"%s%d%n\" is an invalid float", "\"%s%d%n\" is an invalid float."},
        {"\"1 234,5\" is an invalid float", "\"1 234,5\" is an invalid float."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(appcore::ErrorBoxText(row.message), row.expectedStart + kTail);
    }
}

TEST(ErrorBoxText, HeaderExampleHolds)
{
    EXPECT_EQ(appcore::ErrorBoxText("Floating point overflow"),
              "Floating point overflow.\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.");
}

TEST(TitleFromPath, DropsDirectoryAndLastExtension)
{
    struct Row {
        const char* path;
        const char* title;
    };
    const Row rows[] = {
        {"/usr/bin/pytagoras", "pytagoras"},
        {"/opt/tools/tri", "tri"},
        {"/opt/tools/tri.old", "tri"},
        {"/opt/tools/tri.old.exe", "tri.old"},
        {"/opt/v1.2/tri", "tri"},  // a dot in a directory is no extension
        {"tri.old", "tri"},
        {"/opt/tools/", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(appcore::TitleFromPath(row.path), row.title);
    }
}

TEST(TitleFromPath, ExecutablePathNamesThisTest)
{
#if defined(__EMSCRIPTEN__)
    EXPECT_EQ(appcore::ExecutablePath(), "") << "a web page is no file, and node is not this program";
#else
    EXPECT_EQ(appcore::TitleFromPath(appcore::ExecutablePath()), "shell_text_test");
#endif
}

class LogName : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("tri_debuglog"); }
    void TearDown() override { unsetenv("tri_debuglog"); }

    static std::string nameFrom(std::vector<const char*> arguments)
    {
        return appcore::LogNameFrom(arguments, "tri");
    }
};

TEST_F(LogName, LastArgumentWinsOverTheVariable)
{
    setenv("tri_debuglog", "from-variable.log", 1);
    EXPECT_EQ(nameFrom({"tri", "--debug-log=a.log", "x", "--debug-log=b.log"}), "b.log");
    EXPECT_EQ(nameFrom({"tri", "--debug-logx=a.log"}), "from-variable.log");
    EXPECT_EQ(nameFrom({"tri"}), "from-variable.log");
    EXPECT_EQ(nameFrom({"--debug-log=program-name-is-no-argument.log"}), "from-variable.log");
}

TEST_F(LogName, NoneWithoutArgumentOrVariable)
{
    EXPECT_EQ(nameFrom({"tri", "-debug-log=a.log", "debug-log"}), "");
    setenv("other_debuglog", "x.log", 1);
    EXPECT_EQ(nameFrom({"tri"}), "") << "the variable is named after the title";
    unsetenv("other_debuglog");
}

#if defined(__EMSCRIPTEN__)

TEST(DebugLog, TheWebPageWritesNoLog)
{
    const auto directory = std::filesystem::temp_directory_path() / "debuglog_web";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    {
        appcore::DebugLog log;
        log.Open((directory / "run.log").string());
        EXPECT_FALSE(log.IsOpen());
        log.WriteLine("goes nowhere");
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory));
    std::filesystem::remove_all(directory);
}

#else

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DebugLog, AppendsLinesToTheNamedFile)
{
    const auto directory = std::filesystem::temp_directory_path() / "debuglog_test";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const auto file = directory / "run.log";
    {
        std::ofstream(file) << "earlier run\n";
    }
    {
        appcore::DebugLog log;
        log.Open(file.string());
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine("TApplication.HandleException boom");
        log.WriteLine("  Stack trace:");
    }
    EXPECT_EQ(readFile(file), "earlier run\nTApplication.HandleException boom\n  Stack trace:\n");
    std::filesystem::remove_all(directory);
}

TEST(DebugLog, RelativeNameIsTakenFromTheWorkingDirectory)
{
    const auto directory = std::filesystem::temp_directory_path() / "debuglog_relative";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    {
        appcore::DebugLog log;
        log.Open("new.log");
        std::filesystem::current_path(previous);  // the name was made absolute when opened
        log.WriteLine("line");
    }
    EXPECT_EQ(readFile(directory / "new.log"), "line\n");
    std::filesystem::remove_all(directory);
}

TEST(DebugLog, WritesNothingWhenTheDirectoryIsMissing)
{
    const auto missing = std::filesystem::temp_directory_path() / "debuglog_missing_dir";
    std::filesystem::remove_all(missing);
    appcore::DebugLog log;
    log.Open((missing / "run.log").string());
    EXPECT_FALSE(log.IsOpen());
    log.WriteLine("goes nowhere");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(DebugLog, CreatesAMissingFileWithTheUsualPermissions)
{
    const auto directory = std::filesystem::temp_directory_path() / "debuglog_created";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const mode_t previousMask = ::umask(022);
    {
        appcore::DebugLog log;
        log.Open((directory / "new.log").string());
        log.WriteLine("first");
    }
    ::umask(previousMask);
    struct stat status {};
    ASSERT_EQ(::stat((directory / "new.log").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0644U);  // 0666 less the mask, as any program creates it
    EXPECT_EQ(readFile(directory / "new.log"), "first\n");
    std::filesystem::remove_all(directory);
}

// A named pipe in a directory of its own, with its reading end when opened.
class DebugLogOnAPipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_directory = std::filesystem::temp_directory_path() / ("debuglog_pipe_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        ASSERT_EQ(::mkfifo(pipePath().c_str(), 0600), 0);
    }
    void TearDown() override
    {
        closeReader();
        std::filesystem::remove_all(m_directory);
    }

    std::filesystem::path pipePath() const { return m_directory / "log.fifo"; }
    void openReader() { m_reader = ::open(pipePath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    void closeReader()
    {
        if (m_reader >= 0)
            ::close(m_reader);
        m_reader = -1;
    }

    // Everything the pipe holds now.
    std::string drain()
    {
        std::string text;
        char buffer[65536];
        for (ssize_t count; (count = ::read(m_reader, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(count));
        return text;
    }

    std::filesystem::path m_directory;
    int m_reader = -1;
};

TEST_F(DebugLogOnAPipe, WithoutAReaderThereIsNoLogAndNoWait)
{
    appcore::DebugLog log;
    log.Open(pipePath().string());  // would wait for a reader for ever if it blocked
    EXPECT_FALSE(log.IsOpen());
    log.WriteLine("goes nowhere");
    openReader();
    ASSERT_GE(m_reader, 0);
    EXPECT_EQ(drain(), "");
}

TEST_F(DebugLogOnAPipe, LinesThePipeCannotTakeAreDroppedWholeAndLaterOnesArrive)
{
    openReader();
    appcore::DebugLog log;
    log.Open(pipePath().string());
    ASSERT_TRUE(log.IsOpen());
    const std::string line(99, 'x');
    constexpr int kLines = 5000;  // half a megabyte, far beyond a pipe's buffer
    for (int i = 0; i < kLines; ++i)
        log.WriteLine(line);

    const std::string held = drain();
    ASSERT_FALSE(held.empty());
    EXPECT_LT(held.size(), kLines * (line.size() + 1));
    EXPECT_EQ(held.size() % (line.size() + 1), 0U) << "only whole lines";
    EXPECT_EQ(held.find_first_not_of("x\n"), std::string::npos);

    log.WriteLine("after the reader caught up");
    EXPECT_EQ(drain(), "after the reader caught up\n");
}

TEST_F(DebugLogOnAPipe, ALineCutShortIsEndedBeforeTheNextOne)
{
    openReader();
    appcore::DebugLog log;
    log.Open(pipePath().string());
    ASSERT_TRUE(log.IsOpen());
    const std::string longLine(1 << 20, 'm');  // a megabyte field text in an error message
    log.WriteLine(longLine);
    const std::string held = drain();
    ASSERT_FALSE(held.empty());
    EXPECT_LT(held.size(), longLine.size());
    EXPECT_EQ(held.find_first_not_of('m'), std::string::npos);

    log.WriteLine("  Stack trace:");
    EXPECT_EQ(drain(), "\n  Stack trace:\n");
    log.WriteLine("next");
    EXPECT_EQ(drain(), "next\n");
}

TEST_F(DebugLogOnAPipe, AReaderThatHasGoneAwayDoesNotEndTheProgram)
{
    openReader();
    appcore::DebugLog log;
    log.Open(pipePath().string());
    ASSERT_TRUE(log.IsOpen());
    closeReader();
    log.WriteLine("nobody reads this");  // SIGPIPE would end this test here
    log.WriteLine("nor this");
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left waiting";
}

#endif

}  // namespace
