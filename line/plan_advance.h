#pragma once

#include "line/plan_positions.h"

#include <cstdint>

namespace inspline {

// The position after pos in the plan. Only a running test (-1..32) has one; from a calibration
// view (33..35) or from 36 it is 36, and the search never runs past the end of the plan.
std::int32_t nextPosition(const PlanPositions& plan, std::int32_t pos);

// The main window's advance and re-entry, for the stations that are no objects yet.
void advanceStep();
void reenterStep();

} // namespace inspline
