// SPDX-License-Identifier: MIT
// The application object's decisions through a window system of plain data:
// what the box shows, what OK and Cancel lead to, the second error, errors
// during start-up and the end, and what the log gets. The same test runs on
// every target, also under Wine, node and qemu.
#include "appcore/applicationcore.h"

#include "appcore/errortext.h"
#include "appcore/exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kOk = MessageBoxResult::Ok;
constexpr int kCancel = MessageBoxResult::Cancel;

// A window system that records what the decisions ask of it and answers each
// box with the next of its answers (Cancel once they run out).
class FakeWindows : public appcore::ApplicationWindows {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned flags;
    };

    std::vector<int> answers;
    std::vector<Box> boxes;
    int captureReleases = 0;
    int hides = 0;
    int loopEnds = 0;
    std::optional<int> processExit;
    // Runs while the first box is open, as a second error would.
    appcore::ApplicationCore* raiseInFirstBox = nullptr;

    int ShowModalBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        boxes.push_back({text, caption, flags});
        if (raiseInFirstBox && boxes.size() == 1) {
            try {
                throw EOverflow();
            } catch (...) {
                raiseInFirstBox->HandleException(nullptr);
            }
        }
        return boxes.size() <= answers.size() ? answers[boxes.size() - 1] : kCancel;
    }
    void ReleaseMouseCapture() override { ++captureReleases; }
    void HideWindows() override { ++hides; }
    void EndLoop() override { ++loopEnds; }
    void EndProcess(int exitCode) override { processExit = exitCode; }
};

// Where an error arrives.
enum class Arrival {
    Handler,   // escapes an event handler: HandleException
    Uncaught,  // no handler caught it: ExceptionOccurred
};

// What happened before the error.
enum class Before {
    Nothing,       // Initialize has not run: start-up
    Initialize,    // the program is running
    Terminate,     // the main window was closed: the end sequence
    CancelledBox,  // an earlier error's box was answered with Cancel
};

struct StateCase {
    const char* name;
    Before before;
    Arrival arrival;
    std::vector<int> answers;
    bool secondErrorInBox;
    // Expected:
    int boxes;                       // boxes shown for this error
    bool ending;                     // windows hidden and the loop ended by it
    std::optional<int> processExit;  // ended at once, with this code
    std::optional<int> exitCode;     // ExceptionOccurred's result
    std::vector<std::string> log;    // the log's lines, back-trace addresses left out
};

const std::string kMessage = "\"5%s\" is an invalid float";
const std::string kReport = "TApplication.HandleException " + kMessage;

std::vector<std::string> readLog(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);  // closed before the folder goes: Windows keeps open files
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  $", 0) != 0)
            lines.push_back(line);
    return lines;
}

class ApplicationStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_directory = std::filesystem::temp_directory_path() / "applicationcore_test";
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
    }
    void TearDown() override { std::filesystem::remove_all(m_directory); }

    std::filesystem::path m_directory;
};

TEST_F(ApplicationStates, EachChoiceAndEachMomentOfAnError)
{
    const StateCase cases[] = {
        {"OK goes on",
         Before::Initialize,
         Arrival::Handler,
         {kOk},
         false,
         1,
         false,
         {},
         {},
         {kReport, "  Stack trace:"}},
        {"Cancel ends the program",
         Before::Initialize,
         Arrival::Handler,
         {kCancel},
         false,
         1,
         true,
         {},
         {},
         {kReport, "  Stack trace:"}},
        {"a second error while the box is open ends at once",
         Before::Initialize,
         Arrival::Handler,
         {kOk},
         true,
         1,
         false,
         0,
         {},
         {kReport, "  Stack trace:",
          "TApplication.HandleException: there was another exception during showing the first exception",
          "  Stack trace:"}},
        {"after Cancel no box is shown any more",
         Before::CancelledBox,
         Arrival::Handler,
         {},
         false,
         0,
         false,
         {},
         {},
         {kReport, "  Stack trace:"}},
        {"during start-up, before Initialize: no box, 217",
         Before::Nothing,
         Arrival::Uncaught,
         {},
         false,
         0,
         false,
         {},
         217,
         {"Exception class: EConvertError", "Message: " + kMessage, kReport, "  Stack trace:"}},
        {"during start-up, after Initialize, OK: 217",
         Before::Initialize,
         Arrival::Uncaught,
         {kOk},
         false,
         1,
         false,
         {},
         217,
         {"Exception class: EConvertError", "Message: " + kMessage, kReport, "  Stack trace:"}},
        {"during start-up, after Initialize, Cancel: 0",
         Before::Initialize,
         Arrival::Uncaught,
         {kCancel},
         false,
         1,
         true,
         {},
         0,
         {"Exception class: EConvertError", "Message: " + kMessage, kReport, "  Stack trace:"}},
        {"while ending after a close: no box, 217",
         Before::Terminate,
         Arrival::Uncaught,
         {},
         false,
         0,
         false,
         {},
         217,
         {"Exception class: EConvertError", "Message: " + kMessage, kReport, "  Stack trace:"}},
        {"while ending after Cancel: 0 at once, nothing logged",
         Before::CancelledBox,
         Arrival::Uncaught,
         {},
         false,
         0,
         false,
         {},
         0,
         {}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto logFile = m_directory / (std::string("run") + std::to_string(&c - cases) + ".log");
        FakeWindows windows;
        appcore::ApplicationCore application(windows, "tri.old", logFile.string());
        if (c.before != Before::Nothing)
            application.SetInitialized();
        if (c.before == Before::Terminate)
            application.Terminate();
        if (c.before == Before::CancelledBox) {
            windows.answers = {kCancel};
            try {
                throw EInvalidOp();
            } catch (...) {
                application.HandleException(nullptr);
            }
        }
        // Only what this error brings counts.
        const FakeWindows earlier = windows;
        const std::size_t earlierLogLines = readLog(logFile).size();
        windows.boxes.clear();
        windows.answers = c.answers;
        windows.raiseInFirstBox = c.secondErrorInBox ? &application : nullptr;

        std::optional<int> exitCode;
        try {
            throw EConvertError(kMessage);
        } catch (...) {
            if (c.arrival == Arrival::Handler)
                application.HandleException(nullptr);
            else
                exitCode = application.ExceptionOccurred();
        }

        ASSERT_EQ(windows.boxes.size(), static_cast<std::size_t>(c.boxes));
        for (const FakeWindows::Box& box : windows.boxes) {
            EXPECT_EQ(box.caption, "tri.old");
            EXPECT_EQ(box.flags, 0x11u);
        }
        if (c.boxes > 0) {
            EXPECT_EQ(windows.boxes[0].text, appcore::ErrorBoxText(kMessage));
        }
        EXPECT_EQ(windows.hides - earlier.hides, c.ending ? 1 : 0);
        EXPECT_EQ(windows.loopEnds - earlier.loopEnds, c.ending ? 1 : 0);
        const bool terminated = c.ending || c.before == Before::Terminate || c.before == Before::CancelledBox;
        EXPECT_EQ(application.Terminated(), terminated);
        EXPECT_EQ(windows.processExit, c.processExit);
        EXPECT_EQ(exitCode, c.exitCode);
#if !defined(__EMSCRIPTEN__)  // the web page writes no log
        const std::vector<std::string> log = readLog(logFile);
        ASSERT_GE(log.size(), earlierLogLines);
        EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(earlierLogLines), log.end()),
                  c.log);
#else
        (void)earlierLogLines;
#endif
    }
}

// After OK the program is as it was: the next error is reported the same way,
// with its own box.
TEST_F(ApplicationStates, EveryErrorAfterOkHasItsOwnBox)
{
    FakeWindows windows;
    windows.answers = {kOk, kOk, kCancel};
    appcore::ApplicationCore application(windows, "pytagoras", "");
    application.SetInitialized();
    for (const char* text : {"1e400", "abc", "x"}) {
        try {
            throw EConvertError(std::string("\"") + text + "\" is an invalid float");
        } catch (...) {
            application.HandleException(nullptr);
        }
    }
    ASSERT_EQ(windows.boxes.size(), 3u);
    EXPECT_EQ(windows.boxes[1].text, appcore::ErrorBoxText("\"abc\" is an invalid float"));
    EXPECT_EQ(windows.hides, 1);
    EXPECT_TRUE(application.Terminated());
    EXPECT_FALSE(windows.processExit.has_value());
}

// Errors that are not the program's own are reported by their description.
TEST_F(ApplicationStates, OtherErrorsAreReportedByWhatTheySay)
{
    FakeWindows windows;
    windows.answers = {kOk, kOk};
    appcore::ApplicationCore application(windows, "pytagoras", "");
    application.SetInitialized();
    try {
        throw std::runtime_error("disk full");
    } catch (...) {
        application.HandleException(nullptr);
    }
    try {
        throw 42;
    } catch (...) {
        application.HandleException(nullptr);
    }
    ASSERT_EQ(windows.boxes.size(), 2u);
    EXPECT_EQ(windows.boxes[0].text, appcore::ErrorBoxText("disk full"));
    EXPECT_EQ(windows.boxes[1].text, appcore::ErrorBoxText("Unknown error"));
    EXPECT_EQ(windows.captureReleases, 2);
}

}  // namespace
