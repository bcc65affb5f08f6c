#pragma once

#include "stations/late_park_check.h"
#include "stations/station.h"
#include "stations/station_seat.h"

namespace inspline {

// Position 32: the end text, and a second later the main window. A park-brake vehicle check
// that failed after the last weighing is shown first.
class EndOfTestStation final : public Station {
public:
    EndOfTestStation(StationSeat& seat, LateParkCheck& lateParkCheck)
        : seat_(seat), lateParkCheck_(lateParkCheck) {}

    void enter() override;
    void tick() override;

private:
    enum class Phase { endText, lateFailure };

    void showEndText();
    void showLateParkFailure();

    StationSeat& seat_;
    LateParkCheck& lateParkCheck_;
    Phase phase_ = Phase::endText;
};

// Position 36, no test: blanks the LED screen some time after a test.
class IdleStation final : public Station {
public:
    explicit IdleStation(StationSeat& seat) : seat_(seat) {}

    void tick() override;

private:
    StationSeat& seat_;
};

} // namespace inspline
