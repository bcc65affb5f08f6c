#pragma once

#include "platform/application.h"

namespace inspline {

// The six windows of the line program, created in their fixed order; the first is the main
// window. Each global form pointer is set as its window is created.
void createLineForms(platform::Application& app);

} // namespace inspline
