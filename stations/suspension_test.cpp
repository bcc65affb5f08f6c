#include "stations/suspension_test.h"

#include "core/session_state.h"

void enterSuspension() {
    stationKind = suspensionKind;
}

void suspensionLines() {}
