#pragma once

#include "comm/controller_connection.h"

namespace inspline {

// The line controller's event handler: runs the logic of the current plan position over every
// complete line that has arrived. Given to the line's connection, which keeps it from
// re-entering itself.
ControllerEvents& lineControllerEvents();

} // namespace inspline
