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

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#endif

namespace {

// Checks the texts built from a message, a path or the arguments, then the diagnostic log that is
// opened under the derived name. The text tests compare tables of inputs with exact results. The
// log tests work on real files in the temporary directory and, outside Windows, on a named pipe,
// where they control when a reader exists and how much room is left. Environment variables, the
// working directory and the file mask belong to the whole process, so each test that changes one
// puts it back.
void setVariable(const char* name, const char* value)
{
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

void unsetVariable(const char* name)
{
#if defined(_WIN32)
    _putenv_s(name, "");  // an empty value removes the variable
#else
    unsetenv(name);
#endif
}

// The rows below give just the part before this tail. It brings its own line breaks, with a
// carriage return for each.
constexpr const char* kTail = "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

TEST(ErrorBoxText, AppendsOnePeriodAndTheFixedLines)
{
    struct Row {
        const char* message;
        // A std::string, because the tail is appended with + and two plain character pointers
        // cannot be added.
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
    // The whole text is spelled out instead of using kTail, so a mistake in that constant would
    // show here.
    EXPECT_EQ(
        appcore::ErrorBoxText("Floating point overflow"),
        "Floating point overflow.\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.");
}

// What the box shows of the field's text: each of its lines set apart for
// direction, by U+2068 and U+2069, when it holds a character that may read
// right to left, and otherwise exactly the message.
TEST(ErrorBoxText, IsolatesAQuotedTextThatMayReadRightToLeft)
{
    struct Row {
        const char* what;
        std::string message;
        std::string shown;  // the box text as shown, before its fixed lines
    };
    // U+2068 opens an isolation that takes its direction from its first strong character, and
    // U+2069 closes it.
    const std::string fsi = "\u2068";
    const std::string pdi = "\u2069";
    // U+202C closes an embedding or override such as U+202E, but not an isolation, so each kind
    // left open needs its own closing mark.
    const std::string pdf = "\u202c";
    // Take "an end of isolation of its own": the text 1, U+2069, U+202E has a closing mark without
    // an opening one. An extra U+2068 goes in front for it to close, U+202C ends the open
    // override, and the last U+2069 ends our own isolation. With U+202E, U+2067 and a, both left
    // open, the endings come in reverse: U+2069, U+202C, then ours.
    const Row rows[] = {
        {"right-to-left override", "\"123\u202e\" is an invalid float",
         "\"" + fsi + "123\u202e" + pdf + pdi + "\" is an invalid float."},
        {"Hebrew", "\"\u05d0\u05d1 12\" is an invalid float",
         "\"" + fsi + "\u05d0\u05d1 12" + pdi + "\" is an invalid float."},
        {"Arabic-Indic digits", "\"\u0663\" is an invalid float",
         "\"" + fsi + "\u0663" + pdi + "\" is an invalid float."},
        {"left-to-right mark", "\"1\u200e\" is an invalid float",
         "\"" + fsi + "1\u200e" + pdi + "\" is an invalid float."},
        {"first right-to-left block", "\"\u0590\" is an invalid float",
         "\"" + fsi + "\u0590" + pdi + "\" is an invalid float."},
        {"quotation marks inside", "\"\"\u05d0\"b\" is an invalid float",
         "\"" + fsi + "\"\u05d0\"b" + pdi + "\" is an invalid float."},
        // Each line apart: a line break ends every isolation.
        {"the fixed lines typed into the field",
         "\"\u05d0.\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.\" is an invalid "
         "float",
         "\"" + fsi + "\u05d0." + pdi +
             "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.\" is an invalid "
             "float."},
        {"two lines", "\"\u05d0\n\u202e\" is an invalid float",
         "\"" + fsi + "\u05d0" + pdi + "\n" + fsi + "\u202e" + pdf + pdi + "\" is an invalid float."},
        // Its own isolation marks can neither end ours early nor keep it open.
        {"an end of isolation of its own", "\"1\u2069\u202e\" is an invalid float",
         "\"" + fsi + fsi + "1\u2069\u202e" + pdf + pdi + "\" is an invalid float."},
        {"an isolation left open", "\"\u2067\u05d0\" is an invalid float",
         "\"" + fsi + "\u2067\u05d0" + pdi + pdi + "\" is an invalid float."},
        // Its own controls left open are closed before ours, innermost first,
        // so a box that breaks the piece into lines ends them on its last line.
        {"an override closed", "\"\u202e1\u202c\" is an invalid float",
         "\"" + fsi + "\u202e1\u202c" + pdi + "\" is an invalid float."},
        {"an override ended by its isolation", "\"\u2067\u202e1\u2069\" is an invalid float",
         "\"" + fsi + "\u2067\u202e1\u2069" + pdi + "\" is an invalid float."},
        {"an override and an isolation left open", "\"\u202e\u2067a\" is an invalid float",
         "\"" + fsi + "\u202e\u2067a" + pdi + pdf + pdi + "\" is an invalid float."},
        {"an isolation closed", "\"\u2066a\u2069\" is an invalid float",
         "\"" + fsi + "\u2066a\u2069" + pdi + "\" is an invalid float."},
        // Left to right in any case: shown as the message is.
        {"digits", "\"12,5x\" is an invalid float", "\"12,5x\" is an invalid float."},
        {"Slovak and Armenian", "\"d\u013a\u017eka \u058f\" is an invalid float",
         "\"d\u013a\u017eka \u058f\" is an invalid float."},
        {"nothing quoted", "Invalid floating point operation", "Invalid floating point operation."},
        {"one quotation mark", "\"\u05d0 is an invalid float", "\"\u05d0 is an invalid float."},
        {"empty quotation", "\"\" is an invalid float", "\"\" is an invalid float."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Isolation runs on the finished box text, so the period and the fixed lines are already
        // in place and must come through unchanged.
        EXPECT_EQ(appcore::WithQuotedTextIsolated(appcore::ErrorBoxText(row.message)), row.shown + kTail);
    }
    // A text of any other box: its quotation marks anywhere.
    EXPECT_EQ(appcore::WithQuotedTextIsolated("a \"\u05d0\" b\r\"c\""), "a \"" + fsi + "\u05d0\" b" + pdi + "\r\"c\"");
}

TEST(TitleFromPath, DropsDirectoryAndLastExtension)
{
    struct Row {
        const char* path;
        const char* title;
    };
    // One extension is dropped, so tri.old.exe keeps its .old. A path that ends in a separator has
    // no file name and gives an empty title.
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

TEST(TitleFromPath, KnowsTheSystemsSeparators)
{
    struct Row {
        const char* path;
        const char* title;
    };
#if defined(_WIN32)
    // Here a backslash, a slash and the colon after a drive letter all end the directory part.
    const Row rows[] = {
        {"C:\\Program Files\\Pytagoras\\pytagoras.exe", "pytagoras"},
        {"C:tri.exe", "tri"},  // drive C's current directory
        {"\\\\server\\v1.2\\tri.old.exe", "tri.old"},
        {"C:\\tools/tri.exe", "tri"},
    };
#else
    // Elsewhere the slash is the separator, so the title keeps a colon or a backslash in the name.
    const Row rows[] = {
        {"/opt/a\\b.c", "a\\b"},  // a backslash is part of a Linux file name
        {"/opt/c:d", "c:d"},
    };
#endif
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
    // The expected name is that of this test's executable, so renaming the build target means
    // changing it here too.
    EXPECT_EQ(appcore::TitleFromPath(appcore::ExecutablePath()), "shell_text_test");
#endif
}

class LogName : public ::testing::Test {
protected:
    // Cleared before each test as well, since the variable may be set in the environment the tests
    // are started from.
    void SetUp() override { unsetVariable("tri_debuglog"); }
    void TearDown() override { unsetVariable("tri_debuglog"); }

    // The title is fixed to "tri", which makes tri_debuglog the variable that is looked up. Taking
    // a vector lets the tests pass a braced list.
    static std::string nameFrom(std::vector<const char*> arguments) { return appcore::LogNameFrom(arguments, "tri"); }
};

TEST_F(LogName, LastArgumentWinsOverTheVariable)
{
    setVariable("tri_debuglog", "from-variable.log");
    // Both arguments match and the later one wins; the variable is a fallback for when none does.
    EXPECT_EQ(nameFrom({"tri", "--debug-log=a.log", "x", "--debug-log=b.log"}), "b.log");
    // The equals sign must follow debug-log directly, so this is some other argument.
    EXPECT_EQ(nameFrom({"tri", "--debug-logx=a.log"}), "from-variable.log");
    EXPECT_EQ(nameFrom({"tri"}), "from-variable.log");
    EXPECT_EQ(nameFrom({"--debug-log=program-name-is-no-argument.log"}), "from-variable.log");
}

TEST_F(LogName, NoneWithoutArgumentOrVariable)
{
    // One dash or none is not enough: the argument must begin with two.
    EXPECT_EQ(nameFrom({"tri", "-debug-log=a.log", "debug-log"}), "");
    setVariable("other_debuglog", "x.log");
    EXPECT_EQ(nameFrom({"tri"}), "") << "the variable is named after the title";
    // The fixture clears just tri_debuglog, so this one has to be removed here.
    unsetVariable("other_debuglog");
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
        // Writing to a log that is not open must be harmless, because callers need not ask first.
        log.WriteLine("goes nowhere");
    }
    // An empty directory shows that Open did not even create the file.
    EXPECT_TRUE(std::filesystem::is_empty(directory));
    std::filesystem::remove_all(directory);
}

#else

// A file that cannot be opened reads as empty text, so a missing log fails the comparison instead
// of throwing.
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
        // The temporary stream closes at the end of the statement, so the earlier line is in the
        // file before the log opens it.
        std::ofstream(file) << "earlier run\n";
    }
    {
        // Leaving this block destroys the log before the file is read and its directory removed.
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
    // Kept so that the test can leave the directory again; Windows does not remove a directory
    // that is some process's working directory.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    {
        appcore::DebugLog log;
        log.Open("new.log");
        std::filesystem::current_path(previous);  // the name was made absolute when opened
        // Had the name been resolved at this point, the line would have gone to the previous
        // directory.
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
    // Open must not create missing directories on its own.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

#if !defined(_WIN32)

TEST(DebugLog, CreatesAMissingFileWithTheUsualPermissions)
{
    const auto directory = std::filesystem::temp_directory_path() / "debuglog_created";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    // The usual mask is set explicitly because the result depends on it: 0666 without the bits of
    // 022 is 0644, whatever mask the tests were started with.
    const mode_t previousMask = ::umask(022);
    {
        appcore::DebugLog log;
        log.Open((directory / "new.log").string());
        log.WriteLine("first");
    }
    ::umask(previousMask);
    // The word struct is needed, since stat is also the name of the function called below.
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
        // The process number keeps test runs going on at the same time out of each other's pipes.
        m_directory = std::filesystem::temp_directory_path() / ("debuglog_pipe_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without its pipe.
        ASSERT_EQ(::mkfifo(pipePath().c_str(), 0600), 0);
    }
    void TearDown() override
    {
        closeReader();
        std::filesystem::remove_all(m_directory);
    }

    std::filesystem::path pipePath() const { return m_directory / "log.fifo"; }
    // Without O_NONBLOCK, opening the reading end would wait for a writer, and draining an empty
    // pipe would wait for data.
    void openReader() { m_reader = ::open(pipePath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    // May be called twice, by a test and again by TearDown; resetting the descriptor to -1 keeps a
    // number that may since have been reused from being closed.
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
        // read returns 0 when the pipe is empty and has no writer, and -1 when it is empty while
        // the log still holds it open; both end the loop.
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
    // A reader that arrives late finds nothing, so the line was dropped and not kept for it.
    openReader();
    ASSERT_GE(m_reader, 0);
    EXPECT_EQ(drain(), "");
}

TEST_F(DebugLogOnAPipe, LinesThePipeCannotTakeAreDroppedWholeAndLaterOnesArrive)
{
    // The reader has to come first: as the test above shows, the log does not open without one.
    openReader();
    appcore::DebugLog log;
    log.Open(pipePath().string());
    ASSERT_TRUE(log.IsOpen());
    // With its line break each line takes 100 bytes. That is below the size up to which POSIX
    // writes to a pipe whole or not at all, so a full pipe refuses the line instead of splitting
    // it.
    const std::string line(99, 'x');
    constexpr int kLines = 5000;  // half a megabyte, far beyond a pipe's buffer
    for (int i = 0; i < kLines; ++i)
        log.WriteLine(line);

    const std::string held = drain();
    ASSERT_FALSE(held.empty());
    // Fewer than the 500000 bytes written, which proves that lines were dropped and the pipe
    // really was full.
    EXPECT_LT(held.size(), kLines * (line.size() + 1));
    EXPECT_EQ(held.size() % (line.size() + 1), 0U) << "only whole lines";
    EXPECT_EQ(held.find_first_not_of("x\n"), std::string::npos);

    log.WriteLine("after the reader caught up");
    // The exact match also shows that no extra line break comes first, since no line had been cut
    // short.
    EXPECT_EQ(drain(), "after the reader caught up\n");
}

TEST_F(DebugLogOnAPipe, ALineCutShortIsEndedBeforeTheNextOne)
{
    openReader();
    appcore::DebugLog log;
    log.Open(pipePath().string());
    ASSERT_TRUE(log.IsOpen());
    // Far more than a pipe takes in one piece, so a write that does not wait can store the
    // beginning and stop.
    const std::string longLine(1 << 20, 'm');  // a megabyte field text in an error message
    log.WriteLine(longLine);
    const std::string held = drain();
    ASSERT_FALSE(held.empty());
    EXPECT_LT(held.size(), longLine.size());
    // The part that arrived has no line break, which leaves the reader in the middle of a line.
    EXPECT_EQ(held.find_first_not_of('m'), std::string::npos);

    log.WriteLine("  Stack trace:");
    // The leading line break ends the cut line, so the heading stands on a line of its own.
    EXPECT_EQ(drain(), "\n  Stack trace:\n");
    log.WriteLine("next");
    // The repair happens once; the following line goes out as usual.
    EXPECT_EQ(drain(), "next\n");
}

TEST_F(DebugLogOnAPipe, AReaderThatHasGoneAwayDoesNotEndTheProgram)
{
    openReader();
    appcore::DebugLog log;
    log.Open(pipePath().string());
    ASSERT_TRUE(log.IsOpen());
    // The log still holds its writing end, but the pipe now has no reader, so each write fails.
    closeReader();
    log.WriteLine("nobody reads this");  // SIGPIPE would end this test here
    log.WriteLine("nor this");
    sigset_t pending;
    sigemptyset(&pending);
    // A signal that is blocked during a write stays pending and would strike once unblocked, so
    // surviving the writes is not proof enough.
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left waiting";
}

#endif  // !_WIN32

#endif  // __EMSCRIPTEN__

}  // namespace
