// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string_view>

namespace controls {

// Gives a control the name, description and role a screen reader reads for
// it, where the control's own text does not say it (a field's caption is not
// linked to the field; the picture has no text). Empty texts and a zero role
// are left as the control has them. Quietly does nothing where the system
// has no annotation service.
void SetAccessibleTexts(HWND control, std::string_view name, std::string_view description, long role = 0);

// Takes back the description given above: the control's own (none) is read
// again.
void ClearAccessibleDescription(HWND control);

}  // namespace controls
