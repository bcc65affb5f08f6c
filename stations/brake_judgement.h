#pragma once

#include "line/plan_positions.h"
#include "stations/station_seat.h"

#include <cstdint>

namespace inspline {

// The axle just measured at service-brake position pos, forces in N, and, with judgeall after
// the last planned service brake, the whole vehicle's braking force against its weight, read
// back from its workdata row.
std::uint32_t judgeServiceBrake(StationSeat& seat, std::int32_t pos, std::int32_t left,
                                std::int32_t right);
// After the last planned park brake, the vehicle's park-brake force against its weight.
std::uint32_t judgeParkBrake(StationSeat& seat, std::int32_t pos);
// Whether the vehicle check at park-brake position pos waits for a later park-brake axle.
bool laterParkBrakePlanned(const PlanPositions& plan, std::int32_t pos);
// The vehicle's park-brake force against its weight, read back from its row: 0, or
// parkBrakeTooWeak, or parkCheckPending when a force or weight is missing.
std::uint32_t judgeVehicleParkBrake(StationSeat& seat);

} // namespace inspline
