#pragma once

#include "comm/line_controller.h"
#include "stations/station_functions.h"

#include <cstdint>

namespace inspline {

// The service and park brake stations at plan positions 9, 10, 14, 15, 17, 18, 20, 21, 23, 24,
// 26 and 27: one axle at a time on the roller brake tester. A measurement goes through the
// phases below (stepPhase); a park brake skips the rolling resistance.
inline constexpr std::uint32_t brakeWaitPhase = 0;       // for the wheels on the rollers
inline constexpr std::uint32_t brakeSpinUpPhase = 1;     // a number of readings
inline constexpr std::uint32_t brakeResistancePhase = 2; // brake released
inline constexpr std::uint32_t brakingPhase = 3;
inline constexpr std::uint32_t brakeResultPhase = 4;
inline constexpr std::uint32_t brakeLeavingPhase = 5; // the vehicle leaves the rollers

// The measurement of the current axle, forces in N. Its fields are set as the phases say;
// a test starts from brakeMeasurement = {}.
struct BrakeMeasurement {
    // 15 % and 65 % of the axle's weight force.
    std::int32_t stopLimitLow = 0;
    std::int32_t stopLimitHigh = 0;
    // Value lines counted in the spin-up.
    std::int32_t brakeSampleCount = 0;
    std::int32_t resistanceLeft = 0;
    std::int32_t resistanceRight = 0;
    // The largest left + right of the braking phase and the pair at it: the axle's brake forces.
    // All are cleared when a braking phase begins.
    std::int32_t maxForceSum = 0;
    std::int32_t maxForceLeft = 0;
    std::int32_t maxForceRight = 0;
    // lineSession.ticks at which maxForceSum last grew.
    std::uint32_t lastRiseTick = 0;
    bool brakeDone = false;
    // The largest |left - right| of a service brake's braking phase and the pair at it.
    std::int32_t maxDiff = 0;
    std::int32_t leftAtMaxDiff = 0;
    std::int32_t rightAtMaxDiff = 0;
    // Restarts because the tester stopped before braking, and retests after a failed verdict;
    // both count over all measurements of one position.
    std::int32_t brakeRestartCount = 0;
    std::int8_t brakeRetestCount = 0;
    // The tester reported, after braking, that the vehicle has left.
    bool vehicleLeft = false;
    // A measurement of this position is stored: a board lost from now on measures nothing
    // again but a retest that it broke off.
    bool resultStored = false;
};
extern BrakeMeasurement brakeMeasurement;
// The load of the axle on the rollers, kg, as the booked test holds it at the entry.
extern std::int32_t axleWeight;

// Entry (enterBrakeStep), the station loop over every complete line (brakeLines) and the
// brake timing on every sequencer tick (brakeTick).
extern const StationFunctions brakeStation;
// Starts, or starts again, a measurement of the current axle.
void restartBrakeTest();
// One complete line from the line controller.
void onBrakeLine(const ControllerLine& line);
// Stores the measurement of position pos and returns its verdict (0 = passed); 64 when the
// station is neither kind of brake.
std::uint32_t judgeAndStoreBrake(std::int32_t pos);

} // namespace inspline
