// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace appcore {

// The text of the error box for an error message: the message with a period
// appended (unless it is empty or already ends with one), two carriage
// returns, "Press OK to ignore and risk data corruption.", one carriage return
// and "Press Cancel to kill the program.". The message is taken literally.
//   ErrorBoxText("Floating point overflow")
//     -> "Floating point overflow.\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program."
std::string ErrorBoxText(std::string_view message);

}  // namespace appcore
