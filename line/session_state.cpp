#include "line/session_state.h"

#include "line/booked_test.h"

namespace inspline {

LineSession lineSession;
std::uint32_t stepPhase;
std::int32_t stationKind;
std::string guideLine1;
std::string guideLine2;

void resetSessionState() {
    lineSession = {};
    stepPhase = 0;
    stationKind = 0;
    bookedTest = {};
}

} // namespace inspline
