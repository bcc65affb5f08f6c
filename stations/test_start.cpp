#include "stations/test_start.h"

#include "comm/controller_connection.h"
#include "comm/line_controller.h"
#include "line/plan_advance.h"
#include "platform/services.h"
#include "stations/late_park_check.h"

#include <optional>

namespace inspline {

namespace {

// The board needs this long after "6" before it takes the first zero request.
constexpr unsigned startSettleMs = 100;

void enterTestStart() {
    lateParkCheck = LateParkCheck::none;
    sendToController("6");
    platform::services().sleep(startSettleMs);
    zeroQueryState = 0;
    sendToController("S");
}

// Every complete line is read, the last one answers the zero query.
void zeroQueryLines() {
    std::optional<ZeroQueryLine> last;
    forEachControllerLine([&](const ControllerLine& line) {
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

const Station testStartStation{enterTestStart, zeroQueryLines};

} // namespace inspline
