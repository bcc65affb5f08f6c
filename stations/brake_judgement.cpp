/*
 * Judges brake results for a booked test. judgeServiceBrake passes the measured axle's forces to
 * serviceBrakeVerdict, and it adds the whole-vehicle inputs (axle count and stored row) only with
 * judgeall and only once no later service-brake axle is planned. The park brake gets only the
 * vehicle check, and while a later park-brake axle is planned it is reported as parkCheckPending.
 * BrakeStation stores each result through the seat before calling these.
 */
#include "stations/brake_judgement.h"

#include "config/control_settings.h"
#include "judgement/brake_verdicts.h"
#include "line/booked_test.h"

#include <algorithm>
#include <array>
#include <optional>

namespace inspline {

namespace {

// The vehicle check waits for the last planned axle among axles 1 to 5; the position of axle 6
// is never waited for.
bool laterPlanned(const PlanPositions& plan, const std::array<std::int32_t, 6>& positions,
                  std::int32_t pos) {
    // pos is looked up in the per-axle position table; a position not in it waits for nothing.
    const auto at = std::find(positions.begin(), positions.end(), pos);
    if (at == positions.end()) {
        return false;
    }
    // Only entries after pos and before index 5 count: for the axle 3 entry, the plan is checked
    // at the positions of axles 4 and 5.
    for (auto later = at + 1; later < positions.begin() + 5; ++later) {
        if (plan[static_cast<std::size_t>(*later)] != 0) {
            return true;
        }
    }
    return false;
}

// The booked axle count, when it is one the row has columns for.
std::optional<std::int32_t> judgedAxleCount(const BookedTest& test) {
    // A missing count, or one outside 1 to 6, leaves the vehicle check without an axle count.
    if (!test.axleCount || *test.axleCount < 1 || *test.axleCount > 6) {
        return std::nullopt;
    }
    return test.axleCount;
}

} // namespace

std::uint32_t judgeServiceBrake(StationSeat& seat, std::int32_t pos, std::int32_t left,
                                std::int32_t right) {
    BookedTest& test = seat.test();
    ServiceBrakeCheck check{left,
                            right,
                            controlSettings.behaviour.judgeAll,
                            laterPlanned(test.plan, serviceBrakePosOfAxle, pos),
                            std::nullopt,
                            std::nullopt};
    if (check.judgeall && !check.laterAxlePlanned) {
        check.axleCount = judgedAxleCount(test);
        check.row = seat.storedVehicleRow();
    }
    return serviceBrakeVerdict(check, test.loads.axle);
}

bool laterParkBrakePlanned(const PlanPositions& plan, std::int32_t pos) {
    return laterPlanned(plan, parkBrakePosOfAxle, pos);
}

std::uint32_t judgeParkBrake(StationSeat& seat, std::int32_t pos) {
    return laterParkBrakePlanned(seat.test().plan, pos) ? parkCheckPending
                                                        : judgeVehicleParkBrake(seat);
}

std::uint32_t judgeVehicleParkBrake(StationSeat& seat) {
    BookedTest& test = seat.test();
    const ParkBrakeCheck check{false, test.parkBrakeAxles, judgedAxleCount(test),
                               seat.storedVehicleRow()};
    return parkBrakeVerdict(check, test.loads.axle);
}

} // namespace inspline
