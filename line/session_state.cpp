#include "line/session_state.h"

#include "line/booked_test.h"

namespace inspline {

LineSession lineSession;
std::string guideLine1;
std::string guideLine2;

void resetSessionState() {
    lineSession = {};
    bookedTest = {};
}

} // namespace inspline
