// SPDX-License-Identifier: MIT
#include "appcore/errortext.h"

namespace appcore {

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && text.back() != '.')
        text += '.';
    text += "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
    return text;
}

}  // namespace appcore
