// SPDX-License-Identifier: MIT
#include "appcore/errorreport.h"

#include "appcore/exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

// Throws errors of several kinds, turns each into a description while it is being handled, and
// checks the class name, message and stack trace reported for it. A second test writes a line with
// two made-up addresses to a log file and compares the whole text. If the callable throws nothing,
// the result is a default description, which the callers' checks then reject.
appcore::CaughtError describeThrown(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (...) {
        return appcore::DescribeError(std::current_exception());
    }
    return {};
}

TEST(ErrorReport, DescribesOursOthersAndTheUnknown)
{
    const auto ours = describeThrown([] { throw EConvertError("\"x\" is an invalid float"); });
    EXPECT_EQ(ours.className, "EConvertError");
    EXPECT_EQ(ours.message, "\"x\" is an invalid float");

    const auto other = describeThrown([] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(other.className, "std::exception");
    EXPECT_EQ(other.message, "disk full");
    EXPECT_TRUE(other.backTrace.empty());

    const auto unknown = describeThrown([] { throw 42; });
    EXPECT_EQ(unknown.message, "Unknown error");
    EXPECT_TRUE(unknown.backTrace.empty());
}

#if !defined(__EMSCRIPTEN__)  // the web page writes no log

TEST(ErrorReport, LogsTheLineTheTraceHeadingAndOneLinePerAddress)
{
    const auto directory = std::filesystem::temp_directory_path() / "errorreport_test";
    // The log appends to an existing file, so leftovers of an aborted run would spoil the
    // comparison.
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const auto file = directory / "run.log";
    {
        // The inner block destroys the log, and so ends its use of the file, before the text is
        // read back.
        appcore::DebugLog log;
        log.Open(file.string());
        void* const trace[] = {reinterpret_cast<void*>(0x401000), reinterpret_cast<void*>(0x7fff12345678)};
        appcore::LogError(log, "TApplication.HandleException boom", trace);
    }
    std::stringstream text;
    {
        std::ifstream in(file);  // closed before the folder goes: Windows keeps open files
        text << in.rdbuf();
    }
    EXPECT_EQ(text.str(),
              "TApplication.HandleException boom\n"
              "  Stack trace:\n"
              "  $0000000000401000\n"
              "  $00007fff12345678\n");
    std::filesystem::remove_all(directory);
}

#endif

}  // namespace
