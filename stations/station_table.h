#pragma once

#include "line/plan_positions.h"
#include "stations/late_park_check.h"
#include "stations/latest_loads.h"
#include "stations/station.h"
#include "stations/station_seat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace inspline {

// The stations of the line, one instance of each kind, and the one place that says which runs
// at which plan position. Each is built with the seat it reaches the line through.
class StationTable {
public:
    explicit StationTable(StationSeat& seat);
    ~StationTable();
    StationTable(const StationTable&) = delete;
    StationTable& operator=(const StationTable&) = delete;

    // The station of a plan position; a position outside 0..36 (a test booked but not advanced
    // yet) has one that does nothing.
    Station& at(std::int32_t pos);
    LateParkCheck& lateParkCheck() { return lateParkCheck_; }

private:
    LateParkCheck lateParkCheck_;
    LatestLoads latestLoads_;
    std::vector<std::unique_ptr<Station>> owned_;
    std::array<Station*, planSize> byPosition_{};
    Station none_;
};

} // namespace inspline
