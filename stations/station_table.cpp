#include "stations/station_table.h"

#include "line/session_state.h"
#include "stations/brake_test.h"
#include "stations/calibration_views.h"
#include "stations/end_of_test.h"
#include "stations/side_slip_test.h"
#include "stations/suspension_test.h"
#include "stations/test_start.h"
#include "stations/weighing.h"

#include <array>

namespace inspline {

namespace {

std::array<Station, planSize> makeTable() {
    std::array<Station, planSize> table{};
    table[startPos] = testStartStation;
    table[sideSlipPos] = sideSlipStation;
    // Positions 2 to 5 belong to the side slip: its timer step closes its window there too.
    for (std::int32_t pos = sideSlipPos + 1; pos < weighPosOfAxle[0]; ++pos) {
        table[pos].tick = sideSlipStation.tick;
    }
    for (std::int32_t pos : weighPosOfAxle) {
        table[pos] = weighingStation;
    }
    for (std::int32_t pos : suspensionPos) {
        table[pos] = suspensionStation;
    }
    for (std::int32_t pos : serviceBrakePosOfAxle) {
        table[pos] = brakeStation;
    }
    for (std::int32_t pos : parkBrakePosOfAxle) {
        table[pos] = brakeStation;
    }
    table[endPos] = endOfTestStation;
    table[sideSlipViewPos] = sideSlipViewStation;
    table[weigherViewPos] = weigherViewStation;
    table[brakeViewPos] = brakeViewStation;
    table[noTestPos] = idleStation;
    return table;
}

constexpr Station none{};

} // namespace

const Station& stationAt(std::int32_t pos) {
    static const std::array<Station, planSize> stations = makeTable();
    if (pos < 0 || static_cast<std::size_t>(pos) >= stations.size()) {
        return none;
    }
    return stations[static_cast<std::size_t>(pos)];
}

} // namespace inspline
