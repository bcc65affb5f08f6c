#include "stations/weighing.h"

#include "core/session_state.h"

std::array<std::int32_t, 7> axleWeightOf{};
std::array<std::int32_t, 7> wheelWeightLeftOf{};
std::array<std::int32_t, 7> wheelWeightRightOf{};

void enterWeighing() {
    stationKind = axleWeighKind;
}

void weighingLines() {}

void weighingTick() {}
