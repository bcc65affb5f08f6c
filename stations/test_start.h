#pragma once

#include "line/station.h"

namespace inspline {

// Position 0: the line controller is reset and asked for the zero readings of all channels;
// the test goes on when the last of them has come.
extern const Station testStartStation;

} // namespace inspline
