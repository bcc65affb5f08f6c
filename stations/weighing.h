#pragma once

#include "stations/station_functions.h"

#include <array>
#include <cstdint>

namespace inspline {

// Axle weighing at plan positions 6, 11, 16, 19, 22 and 25: a load smoothed over the last 16
// readings that has stayed above AxleWeightLimit without a step of WStableLimit for 5 s.
extern const StationFunctions weighingStation;

// What the weighers measured; a test of the line starts from weighing = {}.
struct Weighing {
    // Stored loads per axle, index 1..6 (entry 0 unused), kg; they keep their values until the
    // next weighing or re-inspection check sets them. The wheel loads come only from the
    // suspension plates.
    std::array<std::int32_t, 7> axleWeightOf{};
    std::array<std::int32_t, 7> wheelWeightLeftOf{};
    std::array<std::int32_t, 7> wheelWeightRightOf{};

    // Latest reading of each channel, kg; during a suspension run the static loads of its axle.
    std::int32_t weighSampleLeft = 0;
    std::int32_t weighSampleRight = 0;
    // Each channel's last 16 readings averaged, kg (suspension plates only).
    std::int32_t weighAvgLeft = 0;
    std::int32_t weighAvgRight = 0;
    // The smoothed load on the weigher, kg.
    std::int32_t weighTotal = 0;
    // The load has been steady for 5 s.
    bool weighStable = false;
};
extern Weighing weighing;

// The stable load, 0 until a stable load is seen.
extern std::int32_t axleWeight;

} // namespace inspline
