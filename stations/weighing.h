#pragma once

#include "line/station.h"

#include <array>
#include <cstdint>

// Axle weighing at plan positions 6, 11, 16, 19, 22 and 25: a load smoothed over the last 16
// readings that has stayed above AxleWeightLimit without a step of WStableLimit for 5 s.
extern const Station weighingStation;

// Stored loads per axle, index 1..6 (entry 0 unused), kg; they keep their values until the next
// weighing or re-inspection check sets them. The wheel loads come only from the suspension
// plates.
extern std::array<std::int32_t, 7> axleWeightOf;
extern std::array<std::int32_t, 7> wheelWeightLeftOf;
extern std::array<std::int32_t, 7> wheelWeightRightOf;

// Latest reading of each channel, kg; during a suspension run the static loads of its axle.
extern std::int32_t weighSampleLeft;
extern std::int32_t weighSampleRight;
// Each channel's last 16 readings averaged, kg (suspension plates only).
extern std::int32_t weighAvgLeft;
extern std::int32_t weighAvgRight;
// The smoothed load on the weigher, kg.
extern std::int32_t weighTotal;
// The load has been steady for 5 s.
extern bool weighStable;
// The stable load, 0 until a stable load is seen.
extern std::int32_t axleWeight;
