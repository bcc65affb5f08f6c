#include "stations/late_park_check.h"

#include "judgement/brake_verdicts.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "stations/brake_judgement.h"

#include <algorithm>

namespace inspline {

LateParkCheck lateParkCheck = LateParkCheck::none;

namespace {

bool weighingPlannedAfter(std::int32_t pos) {
    return std::any_of(weighPosOfAxle.begin(), weighPosOfAxle.end(), [pos](std::int32_t weighPos) {
        return weighPos > pos && bookedTest.plan[weighPos] != 0;
    });
}

} // namespace

void deferParkCheck(std::int32_t pos) {
    if (!laterParkBrakePlanned(pos) && weighingPlannedAfter(pos)) {
        lateParkCheck = LateParkCheck::awaitingWeights;
    }
}

void parkCheckAfterWeighing(std::int32_t pos) {
    if (lateParkCheck != LateParkCheck::awaitingWeights || weighingPlannedAfter(pos)) {
        return;
    }
    lateParkCheck =
        judgeVehicleParkBrake() == parkBrakeTooWeak ? LateParkCheck::failed : LateParkCheck::none;
}

} // namespace inspline
