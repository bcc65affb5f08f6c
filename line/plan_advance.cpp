/*
 * Finds a plan's next position and hands step changes on to the main window.
 */
#include "line/plan_advance.h"

#include "line/line_window.h"

namespace inspline {

std::int32_t nextPosition(const PlanPositions& plan, std::int32_t pos) {
    // Unsigned, so from bookedPos the search starts at 0; past endPos it jumps straight to 36,
    // where the loop stops without reading the plan.
    const std::uint32_t from = static_cast<std::uint32_t>(pos) + 1;
    std::int32_t next = from > endPos ? noTestPos : static_cast<std::int32_t>(from);
    while (next < noTestPos && plan[static_cast<std::size_t>(next)] == 0) {
        ++next;
    }
    return next;
}

void advanceStep() {
    lineWindow().advanceStep();
}

void reenterStep() {
    lineWindow().reenterStep();
}

} // namespace inspline
