#include "stations/weighing.h"

#include "core/session_state.h"

void enterWeighing() {
    stationKind = axleWeighKind;
}

void weighingLines() {}

void weighingTick() {}
