#pragma once

#include "stations/latest_loads.h"
#include "stations/station.h"
#include "stations/station_seat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace inspline {

// The left/right difference of an axle in percent of its larger ratio; 100 when neither wheel
// has a ratio of at least 1 %.
double absorbImbalance(float left, float right);

// The suspension station at plan positions 7, 8, 12 and 13 (left, then right wheel of axles 1
// and 2): the lowest wheel load while the plate shakes, in percent of the static load. A run
// ends with the plate's own line; it has no timer step.
class SuspensionStation final : public Station {
public:
    SuspensionStation(StationSeat& seat, LatestLoads& latestLoads)
        : seat_(seat), latestLoads_(latestLoads) {}

    void enter() override;
    bool readsLines() const override { return true; }
    // Lines after the end of the run still belong to its wheel; a run too long leaves the rest
    // of the arrival unread.
    bool onLine(const ControllerLine& line) override;
    void arrivalRead() override;

private:
    enum class Phase { measuring, done };

    bool left() const { return wheel_ % 2 == 0; }
    void takeSample(std::int32_t raw);
    void evaluate();

    StationSeat& seat_;
    LatestLoads& latestLoads_;
    Phase phase_ = Phase::measuring;
    // L1, R1, L2, R2 as 0..3.
    std::size_t wheel_ = 0;
    std::int32_t staticLoad_ = 0;
    // The wheel loads of the run, kg, in arrival order.
    std::vector<std::int16_t> samples_;
    // Where the next sample goes on the curve, seconds.
    float time_ = 0;
    // Lowest load of at least 5 kg in this run; starts at the static wheel load.
    std::int32_t lowest_ = 0;
    // The ratio of each wheel from its latest run, %; 0 after a run of a wheel too light to be
    // rated.
    std::array<float, 4> ratios_{};
};

} // namespace inspline
