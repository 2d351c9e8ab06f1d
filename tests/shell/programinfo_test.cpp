// SPDX-License-Identifier: MIT
// Which arguments ask for the usage or the version instead of the window, and
// what those texts tell.
#include "appcore/programinfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using appcore::InfoRequest;

// Feeds argument lists to the function that decides between showing the window and printing a
// text, then checks the usage and version texts themselves. An argument counts when it matches as
// a whole, and the first match wins. The list's first entry is the program's name and is passed
// over; a null entry must be tolerated.
TEST(InfoRequestFrom, OnlyWholeHelpOrVersionArgumentsAsk)
{
    struct Row {
        const char* text;
        std::vector<const char*> arguments;
        InfoRequest expected;
    };
    const Row rows[] = {
        {"no arguments", {"tri"}, InfoRequest::None},
        {"help", {"tri", "--help"}, InfoRequest::Help},
        {"version", {"tri", "--version"}, InfoRequest::Version},
        {"after the log's argument", {"tri", "--debug-log=a.log", "--help"}, InfoRequest::Help},
        {"the first of the two counts", {"tri", "--version", "--help"}, InfoRequest::Version},
        {"the program's own name is no argument", {"--help"}, InfoRequest::None},
        {"a log file named --help", {"tri", "--debug-log=--help"}, InfoRequest::None},
        {"with a value", {"tri", "--help=1"}, InfoRequest::None},
        {"short forms are other arguments", {"tri", "-h", "-V", "-v"}, InfoRequest::None},
        {"case matters", {"tri", "--HELP"}, InfoRequest::None},
        {"a missing argument", {"tri", nullptr}, InfoRequest::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(appcore::InfoRequestFrom(row.arguments), row.expected);
    }
}

TEST(HelpText, NamesTheLogsArgumentItsVariableAndTheExitCodes)
{
    const std::string help = appcore::HelpText("tri");
    EXPECT_TRUE(help.starts_with("Usage: tri [--debug-log=FILE]\n")) << help;
    // The leading line break and two spaces tie the variable and the exit codes to the start of a
    // line, so a stray 0 elsewhere in the text does not match.
    for (const char* part : {"--debug-log=FILE", "--help", "--version", "\n  tri_debuglog ", "\n  0 ", "\n  217 "})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_TRUE(help.ends_with("\n"));
}

TEST(VersionText, IsTheTitleAndTheProjectsVersion)
{
    // The version macro is a string literal joined at compile time. The title is used as given,
    // without dropping ".old" again.
    EXPECT_EQ(appcore::VersionText("tri.old"), "tri.old " PYTAGORAS_VERSION "\n");
}

}  // namespace
