#pragma once

#include "stations/late_park_check.h"
#include "stations/station.h"
#include "stations/station_seat.h"

#include <cstdint>
#include <optional>

namespace inspline {

// Position 0: the line controller is reset and asked for the zero readings of all channels;
// the test goes on when the last of them has come.
class TestStartStation final : public Station {
public:
    TestStartStation(StationSeat& seat, LateParkCheck& lateParkCheck)
        : seat_(seat), lateParkCheck_(lateParkCheck) {}

    void enter() override;
    // Every complete line is read; the last one of an arrival answers the zero query.
    bool readsLines() const override { return true; }
    bool onLine(const ControllerLine& line) override;
    void arrivalRead() override;

private:
    // The last complete line of one arrival as the zero query remembers it.
    struct LastLine {
        char letter = 0;
        bool eightDigits = false;
        std::int32_t first = 0;
        std::int32_t second = 0;
    };

    // One step of the zero query on the last complete line of an arrival (none when the
    // arrival completed no line). Sends the next request; true when the query is over.
    bool zeroQueryStep();

    StationSeat& seat_;
    LateParkCheck& lateParkCheck_;
    // 0..2: the next request goes out on the next arrival; 3..5: its reply is awaited; 6: all
    // zeros are in.
    std::int32_t state_ = 0;
    std::optional<LastLine> last_;
};

} // namespace inspline
