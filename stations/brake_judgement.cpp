#include "stations/brake_judgement.h"

#include "config/control_settings.h"
#include "db/result_writer.h"
#include "judgement/brake_verdicts.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "stations/brake_test.h"
#include "stations/weighing.h"

#include <algorithm>
#include <array>
#include <optional>

namespace inspline {

namespace {

// The vehicle check waits for the last planned axle among axles 1 to 5; the position of axle 6
// is never waited for.
bool laterPlanned(const std::array<std::int32_t, 6>& positions, std::int32_t pos) {
    const auto at = std::find(positions.begin(), positions.end(), pos);
    if (at == positions.end()) {
        return false;
    }
    for (auto later = at + 1; later < positions.begin() + 5; ++later) {
        if (bookedTest.plan[*later] != 0) {
            return true;
        }
    }
    return false;
}

// The booked axle count, when it is one the row has columns for.
std::optional<std::int32_t> judgedAxleCount() {
    if (!bookedTest.axleCount || *bookedTest.axleCount < 1 || *bookedTest.axleCount > 6) {
        return std::nullopt;
    }
    return bookedTest.axleCount;
}

} // namespace

std::uint32_t judgeServiceBrake(std::int32_t pos) {
    ServiceBrakeCheck check{brakeMeasurement.maxForceLeft,
                            brakeMeasurement.maxForceRight,
                            controlSettings.behaviour.judgeAll,
                            laterPlanned(serviceBrakePosOfAxle, pos),
                            std::nullopt,
                            std::nullopt};
    if (check.judgeall && !check.laterAxlePlanned) {
        check.axleCount = judgedAxleCount();
        check.row = vehicleRow(bookedTest.plate);
    }
    return serviceBrakeVerdict(check, bookedTest.loads.axle);
}

bool laterParkBrakePlanned(std::int32_t pos) {
    return laterPlanned(parkBrakePosOfAxle, pos);
}

std::uint32_t judgeParkBrake(std::int32_t pos) {
    return laterParkBrakePlanned(pos) ? parkCheckPending : judgeVehicleParkBrake();
}

std::uint32_t judgeVehicleParkBrake() {
    const ParkBrakeCheck check{false, bookedTest.parkBrakeAxles, judgedAxleCount(),
                               vehicleRow(bookedTest.plate)};
    return parkBrakeVerdict(check, bookedTest.loads.axle);
}

} // namespace inspline
