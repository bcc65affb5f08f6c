#pragma once

#include "stations/late_park_check.h"
#include "stations/latest_loads.h"
#include "stations/station.h"
#include "stations/station_seat.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace inspline {

// Axle weighing at plan positions 6, 11, 16, 19, 22 and 25: a load smoothed over the last 16
// readings that has stayed above AxleWeightLimit without a step of WStableLimit for 5 s. The
// suspension plates weigh each wheel; every other weigher setting is one axle weigher.
class WeighingStation final : public Station {
public:
    WeighingStation(StationSeat& seat, LateParkCheck& lateParkCheck, LatestLoads& latestLoads)
        : seat_(seat), lateParkCheck_(lateParkCheck), latestLoads_(latestLoads) {}

    void enter() override;
    bool readsLines() const override { return true; }
    bool onLine(const ControllerLine& line) override;
    void tick() override;
    bool streaming() const override { return phase_ == Phase::streaming; }

private:
    // Settling after the entry, streaming until the load is stable, then stored.
    enum class Phase { settling, streaming, stored };
    static constexpr std::size_t historySize = 16;

    std::int32_t axle() const;
    void restartStability();
    void startStreaming();
    void finish();

    StationSeat& seat_;
    LateParkCheck& lateParkCheck_;
    LatestLoads& latestLoads_;
    Phase phase_ = Phase::settling;
    std::array<std::int32_t, historySize> historyLeft_{};
    std::array<std::int32_t, historySize> historyRight_{};
    std::size_t historyIndex_ = 0;
    // Wider than a reading, so that no sum of 16 readings overflows.
    std::int64_t sumLeft_ = 0;
    std::int64_t sumRight_ = 0;
    // Each channel's readings averaged, kg (plates only).
    std::int32_t averageLeft_ = 0;
    std::int32_t averageRight_ = 0;
    // The smoothed load, kg, and the one before it.
    std::int32_t total_ = 0;
    std::int32_t previousTotal_ = 0;
    // The load has been steady for 5 s; the smoothed load when it last was, 0 until then.
    bool stable_ = false;
    std::int32_t stableLoad_ = 0;
};

} // namespace inspline
