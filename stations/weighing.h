#pragma once

#include <array>
#include <cstdint>

// Axle weighing at plan positions 6, 11, 16, 19, 22 and 25.
void enterWeighing();
void weighingLines();
void weighingTick();

// Stored loads per axle, index 1..6 (entry 0 unused), kg; they keep their values until the next
// weighing or re-inspection check sets them. The wheel loads come only from the suspension
// plates.
extern std::array<std::int32_t, 7> axleWeightOf;
extern std::array<std::int32_t, 7> wheelWeightLeftOf;
extern std::array<std::int32_t, 7> wheelWeightRightOf;
