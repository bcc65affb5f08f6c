#include "stations/brake_test.h"

#include "core/session_state.h"

#include <algorithm>

void enterBrakeStep() {
    const bool park = std::find(parkBrakePosOfAxle.begin(), parkBrakePosOfAxle.end(), stepPos) !=
                      parkBrakePosOfAxle.end();
    stationKind = park ? parkBrakeKind : serviceBrakeKind;
}

void brakeLines() {}

void brakeTick() {}
