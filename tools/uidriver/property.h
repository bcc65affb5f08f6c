#pragma once

#include "tools/uidriver/window.h"

#include <string>
#include <string_view>

namespace uidriver {

enum class Property { Text, Visible, Enabled, Checked, Items, Class, Rect };

// "caption" and "text" are the same property. Throws UsageError for an unknown name.
Property parseProperty(std::wstring_view name);

// The value as printed: flags as 0/1, combo items one per line, the rectangle on screen as
// "left top width height".
std::wstring readProperty(const Window& window, Property property);

} // namespace uidriver
