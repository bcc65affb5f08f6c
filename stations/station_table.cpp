/*
 * Builds every station once and maps each plan position to one of them. Several positions share an
 * instance, so weighing, brake and side-slip state carries across their positions. The shared late
 * park-brake check and latest loads are members built before the stations that hold references to
 * them.
 */
#include "stations/station_table.h"

#include "stations/brake_station.h"
#include "stations/calibration_views.h"
#include "stations/end_of_test_station.h"
#include "stations/side_slip_station.h"
#include "stations/suspension_station.h"
#include "stations/test_start_station.h"
#include "stations/weighing_station.h"

namespace inspline {

namespace {

// Positions 2 to 5 belong to the side slip: its timer step closes its window there too.
class TickOf final : public Station {
public:
    explicit TickOf(Station& station) : station_(station) {}
    void tick() override { station_.tick(); }

private:
    Station& station_;
};

} // namespace

StationTable::StationTable(StationSeat& seat) : lateParkCheck_(seat) {
    // Positions no station claims keep the do-nothing none_.
    byPosition_.fill(&none_);
    // Each station lives in its own heap object, so growing owned_ never moves it and the pointers
    // in byPosition_ stay valid.
    auto own = [this](std::unique_ptr<Station> station) -> Station& {
        owned_.push_back(std::move(station));
        return *owned_.back();
    };
    byPosition_[startPos] = &own(std::make_unique<TestStartStation>(seat, lateParkCheck_));
    Station& sideSlip = own(std::make_unique<SideSlipStation>(seat));
    byPosition_[sideSlipPos] = &sideSlip;
    // Positions between the side slip and the first weighing get wrappers that forward only tick.
    // No entry resets the side slip, lines stay unread, and its result timer still closes the
    // window.
    for (std::int32_t pos = sideSlipPos + 1; pos < weighPosOfAxle[0]; ++pos) {
        byPosition_[pos] = &own(std::make_unique<TickOf>(sideSlip));
    }
    Station& weighing = own(std::make_unique<WeighingStation>(seat, lateParkCheck_, latestLoads_));
    for (std::int32_t pos : weighPosOfAxle) {
        byPosition_[pos] = &weighing;
    }
    Station& suspension = own(std::make_unique<SuspensionStation>(seat, latestLoads_));
    for (std::int32_t pos : suspensionPos) {
        byPosition_[pos] = &suspension;
    }
    Station& brake = own(std::make_unique<BrakeStation>(seat, lateParkCheck_, latestLoads_));
    for (std::int32_t pos : serviceBrakePosOfAxle) {
        byPosition_[pos] = &brake;
    }
    for (std::int32_t pos : parkBrakePosOfAxle) {
        byPosition_[pos] = &brake;
    }
    byPosition_[endPos] = &own(std::make_unique<EndOfTestStation>(seat, lateParkCheck_));
    byPosition_[sideSlipViewPos] = &own(std::make_unique<SideSlipViewStation>(seat));
    byPosition_[weigherViewPos] = &own(std::make_unique<WeigherViewStation>(seat));
    byPosition_[brakeViewPos] = &own(std::make_unique<BrakeViewStation>(seat));
    byPosition_[noTestPos] = &own(std::make_unique<IdleStation>(seat));
}

StationTable::~StationTable() = default;

Station& StationTable::at(std::int32_t pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= byPosition_.size()) {
        return none_;
    }
    return *byPosition_[static_cast<std::size_t>(pos)];
}

} // namespace inspline
