/*
 * Takes the line controller's zero readings at the start of a test. Entering clears the late-park
 * check, sends "6", waits, resets the sub-state and sends "S". Each arrival is then read whole,
 * and only its last lettered line goes to zeroQueryStep. That step asks for side slip, brake and
 * weigher zeros in turn, sending in one arrival and checking the reply in a later one, and stores
 * them in lineSession. Once the query is over, what is still received is discarded and the plan
 * advances.
 */
#include "stations/test_start.h"

#include "comm/controller_connection.h"
#include "comm/line_controller.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/services.h"
#include "stations/late_park_check.h"

#include <optional>

namespace inspline {

std::int32_t zeroQueryState = 0;

namespace {

// The board answers a request after it has switched streams; the pause lets it settle.
constexpr unsigned zeroQuerySettleMs = 100;

// The board needs this long after "6" before it takes the first zero request.
constexpr unsigned startSettleMs = 100;

void enterTestStart() {
    currentLateParkCheck().clear();
    sendToController("6");
    platform::services().sleep(startSettleMs);
    zeroQueryState = 0;
    sendToController("S");
}

// Every complete line is read, the last one answers the zero query.
void zeroQueryLines() {
    std::optional<ZeroQueryLine> last;
    forEachControllerLine([&](const ControllerLine& line) {
        // Lines without a letter leave the remembered line as it was, but a lettered line without
        // eight digits replaces it, so it hides an earlier reply in the same arrival.
        if (const std::optional<char> letter = line.letter()) {
            const bool digits = line.hasEightDigits();
            last = ZeroQueryLine{*letter, digits, digits ? line.firstNumber() : 0,
                                 digits ? line.secondNumber() : 0};
        }
        return true;
    });
    if (zeroQueryStep(last)) {
        lineController().empty();
        advanceStep();
    }
}

} // namespace

bool zeroQueryStep(const std::optional<ZeroQueryLine>& last) {
    auto replied = [&](char letter) { return last && last->letter == letter && last->eightDigits; };
    switch (zeroQueryState) {
    case 0:
        sendToController("S");
        zeroQueryState = 3;
        return false;
    case 1:
        sendToController("Z");
        zeroQueryState = 4;
        return false;
    case 2:
        sendToController("X");
        zeroQueryState = 5;
        return false;
    // A missing or different reply leaves the state as it is: nothing is resent, and the next
    // arrival is checked again.
    case 3:
        if (replied('S')) {
            lineSession.zeros.sideSlip = last->first;
            zeroQueryState = 1;
        }
        return false;
    case 4:
        // The reply to "Z" comes under the letter 'B'.
        if (replied('B')) {
            lineSession.zeros.brakeLeft = last->first;
            lineSession.zeros.brakeRight = last->second;
            zeroQueryState = 2;
        }
        return false;
    case 5:
        if (replied('X')) {
            lineSession.zeros.weighLeft = last->first;
            lineSession.zeros.weighRight = last->second;
            zeroQueryState = 6;
        }
        return false;
    // Reached at 6 or at any value outside 0..5.
    default:
        sendToController("I");
        platform::services().sleep(zeroQuerySettleMs);
        return true;
    }
}

const StationFunctions testStartStation{enterTestStart, zeroQueryLines};

} // namespace inspline
