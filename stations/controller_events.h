#pragma once

#include "comm/line_controller.h"

#include <functional>

// The line controller's event handler: runs the logic of the current plan position over every
// complete line that has arrived. Called by the arrival handling only while ctrlBusy is clear.
void onControllerData();

// The station loop: hands each complete line from ctrlParsePos on to handle until there is no
// further line feed or handle returns false.
void forEachControllerLine(const std::function<bool(const ControllerLine&)>& handle);
