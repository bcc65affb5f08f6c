#pragma once

#include "stations/station_seat.h"

#include <cstdint>

namespace inspline {

// The park-brake vehicle check weighs every axle. On a vehicle whose later axles are weighed
// after its last park-brake position (a park brake on axle 2 of three axles), the check waits
// for the last planned weighing, and a failure is shown at the end of the test. The brake,
// weighing, test start and end of test stations share one.
class LateParkCheck {
public:
    explicit LateParkCheck(StationSeat& seat) : seat_(seat) {}

    // A new test: nothing waits.
    void clear() { state_ = State::none; }
    // After the park-brake verdict at pos came back pending: the check waits when no later
    // park-brake axle will make it and a weighing after pos is planned.
    void defer(std::int32_t pos);
    // After the weighing at pos has been stored: makes a waiting check once no later weighing
    // is planned. A check that still lacks a value is not made, and shows nothing.
    void afterWeighing(std::int32_t pos);
    // At the end of the test: whether the check failed; it is over then.
    bool takeFailure();
    bool awaitingWeights() const { return state_ == State::awaitingWeights; }

private:
    enum class State { none, awaitingWeights, failed };

    bool weighingPlannedAfter(std::int32_t pos);

    StationSeat& seat_;
    State state_ = State::none;
};

} // namespace inspline
