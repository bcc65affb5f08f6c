#pragma once

#include "stations/station.h"
#include "stations/station_seat.h"

#include <cstdint>

namespace inspline {

// Side slip in 0.1 m/km from the first number of an 'S' line, over the plate's zero reading,
// with the sign the Polarity setting gives it.
std::int32_t sideSlipReading(std::int32_t raw, std::int32_t zero);

// The side-slip station at plan position 1: the largest deflection of the plate until the
// front axle loads the weigher behind it.
class SideSlipStation final : public Station {
public:
    explicit SideSlipStation(StationSeat& seat) : seat_(seat) {}

    void enter() override;
    bool readsLines() const override { return true; }
    // Lines after the one that takes the result stay unread; a later arrival still has one
    // line read before the loop stops again.
    bool onLine(const ControllerLine& line) override;
    void arrivalRead() override;
    void tick() override;
    // Once its result is stored the window shows it for the rest of its time.
    bool resume() override { return done_; }

private:
    enum class Phase { measuring, result };

    std::string maxText() const;

    StationSeat& seat_;
    Phase phase_ = Phase::measuring;
    // Reading of largest magnitude, 0.1 m/km; the first of equal magnitudes stays.
    std::int32_t max_ = 0;
    // The front axle has reached the weigher and the result is taken.
    bool done_ = false;
};

} // namespace inspline
