// SPDX-License-Identifier: MIT
// The main window's definition as plain data, for the front ends that do not
// read the window definition file themselves. It is generated from that file
// (tform1.ui) at build time, so every front end places the same controls at
// the same points with the same texts, fonts and colours.
#pragma once

#include "appcore/labelcolour.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace unit1 {

// The program's one colour type: the rule for the labels' text colour
// (appcore/labelcolour.h) takes and gives it too.
using Rgb = appcore::Rgb;

enum class ControlKind { Edit, Button, Label, Image };

// Pixels at 100 %, in the window's client coordinates; a front end scales
// them by the desktop's scale.
struct Rect {
    int left;
    int top;
    int width;
    int height;
};

struct ControlDefinition {
    std::string_view name;  // Edit1, Button1, Label4, Image1, ...
    ControlKind kind;
    // The designed rectangle. Labels size themselves to their caption and
    // fields take the height of their font; both keep the top-left corner.
    Rect bounds;
    std::string_view text;  // UTF-8; empty for fields and the picture
    std::string_view accessibleName;
    std::string_view accessibleDescription;
    // Labels only: a face of their own with its em height in pixels.
    // Fields and buttons take the desktop's message font.
    std::string_view fontFamily;
    int fontHeight;
    bool bold;
    std::optional<Rgb> textColour;  // none: the desktop's window-text colour
    std::optional<Rgb> background;  // none: transparent
    int tabOrder;                   // -1: not a tab stop
    std::string_view picture;       // Image only: the picture's file in resources/
};

struct WindowDefinition {
    std::string_view caption;
    // Read with the caption when the window opens.
    std::string_view accessibleDescription;
    // The outer frame's top-left corner on the screen, and the client area.
    int left;
    int top;
    int clientWidth;
    int clientHeight;
    Rgb background;
};

// The controls come in the definition's order, which is also the order in
// which the drawn ones (labels, picture) paint over each other.
template <std::size_t Count>
struct FormDefinition {
    WindowDefinition window;
    std::array<ControlDefinition, Count> controls;

    constexpr const ControlDefinition* find(std::string_view name) const
    {
        for (const ControlDefinition& control : controls)
            if (control.name == name)
                return &control;
        return nullptr;
    }
};

}  // namespace unit1
