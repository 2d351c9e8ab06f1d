// SPDX-License-Identifier: MIT
// What the program tells on its command line instead of opening its window:
// its usage and its version, for a terminal and for help2man-like tools.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace appcore {

enum class InfoRequest { None, Help, Version };

// "--help" or "--version" as a whole argument (the first of them counts);
// any other argument asks for nothing and keeps its meaning.
//   InfoRequestFrom({"tri", "--version", "--help"})   -> InfoRequest::Version
//   InfoRequestFrom({"tri", "--debug-log=--help"})    -> InfoRequest::None
//   InfoRequestFrom({"tri", "--help=1"})              -> InfoRequest::None
InfoRequest InfoRequestFrom(std::span<const char* const> arguments);

// The usage text for the program named title (the application title, which
// also names the log's environment variable), ending with a line break.
std::string HelpText(std::string_view title);

// "title VERSION" and a line break.
std::string VersionText(std::string_view title);

}  // namespace appcore
