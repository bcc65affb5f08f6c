/*
 * Tracks a park-brake vehicle check that must wait for weighings planned after its position. defer
 * starts the wait, afterWeighing judges the vehicle once no later weighing is planned, and
 * takeFailure reports a failure once and clears it.
 */
#include "stations/late_park_check.h"

#include "judgement/brake_verdicts.h"
#include "stations/brake_judgement.h"

#include <algorithm>

namespace inspline {

bool LateParkCheck::weighingPlannedAfter(std::int32_t pos) {
    const PlanPositions& plan = seat_.test().plan;
    return std::any_of(weighPosOfAxle.begin(), weighPosOfAxle.end(), [&](std::int32_t weighPos) {
        // A plan entry of 0 counts as that weighing not being planned.
        return weighPos > pos && plan[static_cast<std::size_t>(weighPos)] != 0;
    });
}

void LateParkCheck::defer(std::int32_t pos) {
    if (!laterParkBrakePlanned(seat_.test().plan, pos) && weighingPlannedAfter(pos)) {
        state_ = State::awaitingWeights;
    }
}

void LateParkCheck::afterWeighing(std::int32_t pos) {
    if (state_ != State::awaitingWeights || weighingPlannedAfter(pos)) {
        return;
    }
    state_ = judgeVehicleParkBrake(seat_) == parkBrakeTooWeak ? State::failed : State::none;
}

bool LateParkCheck::takeFailure() {
    const bool failed = state_ == State::failed;
    if (failed) {
        state_ = State::none;
    }
    return failed;
}

} // namespace inspline
