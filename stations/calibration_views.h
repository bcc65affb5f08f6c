#pragma once

#include "stations/station.h"
#include "stations/station_seat.h"

#include <cstdint>
#include <optional>

namespace inspline {

// The live views of the calibration window: each line of the raw stream shown raw and scaled
// in the window and on the LED screen. Nothing is stored; the plan stays where it is.
// Nothing is drawn between two lines of one arrival, so the window and the LED screen show
// the last line's values: showing them once per arrival shows the same and keeps a backlog
// of many lines from rendering the screen for each.

// Rounds v to a multiple of step, halves upward. A step below 2 leaves v as it is: 1 is the
// identity anyway, and 0 or a negative step has no multiples to round to.
std::int32_t roundToStep(std::int32_t v, std::int32_t step);

// Position 33: the side-slip plate, from the last reading that ended in four digits.
class SideSlipViewStation final : public Station {
public:
    explicit SideSlipViewStation(StationSeat& seat) : seat_(seat) {}

    bool readsLines() const override { return true; }
    bool onLine(const ControllerLine& line) override;
    void arrivalRead() override;

private:
    StationSeat& seat_;
    // Kept across arrivals: a line that does not end in digits shows this one again.
    std::int32_t raw_ = 0;
    bool seen_ = false;
};

// A view of a left and right channel: the last line of an arrival with both readings.
class PairViewStation : public Station {
public:
    bool readsLines() const override { return true; }
    bool onLine(const ControllerLine& line) override;
    void arrivalRead() override;

protected:
    explicit PairViewStation(StationSeat& seat) : seat_(seat) {}
    ~PairViewStation() override = default;

    virtual void show(std::int32_t rawLeft, std::int32_t rawRight) = 0;

    StationSeat& seat_;

private:
    std::optional<ControllerLine> last_;
};

// Position 34: the weighers in kg.
class WeigherViewStation final : public PairViewStation {
public:
    explicit WeigherViewStation(StationSeat& seat) : PairViewStation(seat) {}

private:
    void show(std::int32_t rawLeft, std::int32_t rawRight) override;
};

// Position 35: the brake rollers' forces in N.
class BrakeViewStation final : public PairViewStation {
public:
    explicit BrakeViewStation(StationSeat& seat) : PairViewStation(seat) {}

private:
    void show(std::int32_t rawLeft, std::int32_t rawRight) override;
};

} // namespace inspline
