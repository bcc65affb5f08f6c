#include "stations/side_slip_test.h"

#include "core/session_state.h"

void enterSideSlip() {
    stationKind = sideSlipKind;
}

void sideSlipLines() {}

void sideSlipTick() {}
