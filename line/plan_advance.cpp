#include "line/plan_advance.h"

#include "line/line_window.h"
#include "line/session_state.h"

namespace inspline {

namespace {

StationTable stations = nullptr;

} // namespace

void setStationTable(StationTable table) {
    stations = table;
}

void advanceStep() {
    // Only a running test (-1..32) has a next position. A call at 36 or from a calibration
    // view (33..35) stops at 36 instead of searching past the end of testPlan.
    const bool inTest = stepPos <= endPos;
    const std::uint32_t from = static_cast<std::uint32_t>(stepPos) + 1;
    std::int32_t next = from > endPos ? noTestPos : static_cast<std::int32_t>(from);
    while (next < noTestPos && testPlan[next] == 0) {
        ++next;
    }
    stepPos = next;
    if (stepPos > endPos) {
        if (inTest) {
            lineWindow().testEnded();
        }
        lineWindow().bringMainWindowBack();
        return;
    }
    reenterStep();
}

void reenterStep() {
    if (stations == nullptr) {
        return;
    }
    if (const auto enter = stations(stepPos).enter) {
        enter();
    }
}

} // namespace inspline
