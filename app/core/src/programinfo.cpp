// SPDX-License-Identifier: MIT
#include "appcore/programinfo.h"

namespace appcore {

// Finds out whether the command line asks for information, and composes the texts that answer it.
// The scan stops at the first --help or --version, so the earlier of the two wins; the match is
// exact, and index 0, the program's own name, is skipped. HelpText and VersionText put the given
// title wherever the program's name appears.
InfoRequest InfoRequestFrom(std::span<const char* const> arguments)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // A null entry reads as an empty argument, since a string_view must not be built from a
        // null pointer.
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument == "--help")
            return InfoRequest::Help;
        if (argument == "--version")
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

std::string HelpText(std::string_view title)
{
    const std::string name(title);
    // The text as it is printed, one line of it a line here.
    // clang-format off
    return "Usage: " + name + " [--debug-log=FILE]\n"
           "   or: " + name + " --help | --version\n"
           "\n"
           "Pytagorova Veta: a calculator for the sides of a right triangle, in a\n"
           "window with a Slovak user interface. Type the two known sides into their\n"
           "fields and 0 into the side to find, then press \"Prepočítať\": the missing\n"
           "side appears with two decimals in the number format of your locale.\n"
           "\n"
           "  --debug-log=FILE  append every reported error with its back trace to FILE,\n"
           "                    when FILE's directory exists; the last such argument counts\n"
           "  --help            print this help and exit\n"
           "  --version         print the version and exit\n"
           "Other arguments are ignored.\n"
           "\n"
           "Environment:\n"
           "  " + name + "_debuglog  names the log file when no --debug-log= argument does\n"
           "\n"
           "Exit status:\n"
           "  0    the window was closed, or the program was ended from an error box\n"
           "  217  an error that no handler caught, during start-up or the end\n";
    // clang-format on
}

std::string VersionText(std::string_view title)
{
    // PYTAGORAS_VERSION must be a string literal: it is joined with its two neighbours at compile
    // time, before the + applies.
    return std::string(title) + " " PYTAGORAS_VERSION "\n";
}

}  // namespace appcore
