#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace inspline {

// The line session state: where the vehicle under test stands in its plan, how much time has
// passed in the current phase and what the driver is told. One set per process, touched only
// on the user-interface thread.

// Plan positions, visited in ascending order; a test plan is a choice of them.
inline constexpr std::int32_t bookedPos = -1; // booked, first advance not made yet
inline constexpr std::int32_t startPos = 0;   // zero query of the line controller
inline constexpr std::int32_t sideSlipPos = 1;
inline constexpr std::int32_t endPos = 32;
inline constexpr std::int32_t sideSlipViewPos = 33; // calibration live views
inline constexpr std::int32_t weigherViewPos = 34;
inline constexpr std::int32_t brakeViewPos = 35;
inline constexpr std::int32_t noTestPos = 36;
inline constexpr std::size_t planSize = 37;

// Station positions by axle, axle 1 first.
inline constexpr std::array<std::int32_t, 6> weighPosOfAxle{6, 11, 16, 19, 22, 25};
inline constexpr std::array<std::int32_t, 6> serviceBrakePosOfAxle{9, 14, 17, 20, 23, 26};
inline constexpr std::array<std::int32_t, 6> parkBrakePosOfAxle{10, 15, 18, 21, 24, 27};
// Left wheel, then right wheel, of axles 1 and 2.
inline constexpr std::array<std::int32_t, 4> suspensionPos{7, 8, 12, 13};

// Values of stationKind (3 and 4 are not used).
inline constexpr std::int32_t sideSlipKind = 0;
inline constexpr std::int32_t serviceBrakeKind = 1;
inline constexpr std::int32_t parkBrakeKind = 2;
inline constexpr std::int32_t axleWeighKind = 5;
inline constexpr std::int32_t suspensionKind = 6;

// Sequencer ticks since start or since the last test start; elapsed times are unsigned
// differences, so the wrap after 2^32 ticks is harmless.
extern std::uint32_t tickCount;
extern std::uint32_t phaseStartTick;
// Ticks since the current phase began, as an unsigned difference.
std::uint32_t phaseElapsed();

// Current plan position. Range tests on it compare unsigned, so bookedPos lies above them all.
extern std::int32_t stepPos;
// Sub-state within the current position, owned by that position's station.
extern std::uint32_t stepPhase;
extern std::int32_t stationKind;
// 1 = the position belongs to the booked test; entry noTestPos is 1 once a test is booked, so
// the search for the next position always stops.
extern std::array<std::uint8_t, planSize> testPlan;
extern std::uint8_t isReinspection;
// Axle number a position concerns; 0 where none.
extern std::array<std::int32_t, 36> axleOfStep;

// Texts are byte strings in the installation's code page.
extern std::string plateNumber;
// The two lines of the LED guidance screen; setting them shows nothing until the next render.
extern std::string guideLine1;
extern std::string guideLine2;
// Ordinal words of the axles, index 1..6 (entry 0 unused).
extern std::array<std::string, 7> axleName;

// The start values of a line session, set when the main window is built.
void resetSessionState();
void fillAxleOfStep();

} // namespace inspline
