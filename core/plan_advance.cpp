#include "core/plan_advance.h"

#include "core/main_form.h"
#include "core/session_state.h"
#include "stations/station_table.h"

void advanceStep() {
    // Only a running test (-1..32) has a next position. A call at 36 or from a calibration
    // view (33..35) stops at 36 instead of searching past the end of testPlan.
    const std::uint32_t from = static_cast<std::uint32_t>(stepPos) + 1;
    std::int32_t next = from > endPos ? noTestPos : static_cast<std::int32_t>(from);
    while (next < noTestPos && testPlan[next] == 0) {
        ++next;
    }
    stepPos = next;
    if (stepPos > endPos) {
        MainForm->show();
        MainForm->bringToFront();
        return;
    }
    if (const auto enter = stationAt(stepPos).enter) {
        enter();
    }
}
