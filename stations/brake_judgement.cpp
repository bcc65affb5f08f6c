#include "stations/brake_judgement.h"

#include "config/control_settings.h"
#include "config/number_text.h"
#include "db/result_writer.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "stations/brake_test.h"
#include "stations/float_rounding.h"
#include "stations/weighing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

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
        if (testPlan[*later] != 0) {
            return true;
        }
    }
    return false;
}

// The booked axle count, when it is one the row has columns for.
std::optional<std::int32_t> judgedAxleCount() {
    if (!bookedAxleCount || *bookedAxleCount < 1 || *bookedAxleCount > 6) {
        return std::nullopt;
    }
    return bookedAxleCount;
}

// A column of the row as an integer; nullopt when it is null, missing or no number.
std::optional<std::int32_t> field(const DbRow& row, const std::string& name) {
    if (isNull(row, name)) {
        return std::nullopt;
    }
    return wholeNumber(valueOf(row, name));
}

// Reads the column into value; false when it holds none.
bool read(const DbRow& row, const std::string& name, std::int32_t& value) {
    const std::optional<std::int32_t> v = field(row, name);
    if (v) {
        value = *v;
    }
    return v.has_value();
}

struct VehicleForces {
    std::int64_t force = 0;
    std::int64_t weight = 0;
    bool complete = true;
};

// Reads the weights of axles 1..n into weights and sums them, and the forces in the
// columns leftColumn and rightColumn of the axles in braked (bit a - 1 for axle a).
VehicleForces readVehicle(const DbRow& row, std::int32_t n, const std::string& leftColumn,
                          const std::string& rightColumn, std::uint32_t braked,
                          AxleWeights& weights) {
    VehicleForces vehicle;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::string axle = std::to_string(i);
        weights[i] = 0;
        vehicle.complete &= read(row, "AxleWeight" + axle, weights[i]);
        vehicle.weight += weights[i];
        if ((braked >> (i - 1) & 1) != 0) {
            std::int32_t left = 0;
            std::int32_t right = 0;
            vehicle.complete &= read(row, leftColumn + axle, left);
            vehicle.complete &= read(row, rightColumn + axle, right);
            vehicle.force += std::int64_t{left} + right;
        }
    }
    return vehicle;
}

// A summed weight of 0 leaves nothing to compare with: the check counts as not made rather
// than passed or failed.
bool ratioBelow(const VehicleForces& vehicle, double minimum) {
    return static_cast<double>(vehicle.force) * 100 /
               (static_cast<double>(vehicle.weight) * weightForcePerKg) <
           minimum;
}

} // namespace

float brakeImbalance(std::int32_t left, std::int32_t right) {
    const std::int32_t larger = right < left ? left : right;
    if (larger == 0) {
        return 0;
    }
    return asFloat(static_cast<float>(std::abs(static_cast<double>(left) - right) * 100 / larger));
}

std::uint32_t serviceBrakeVerdict(const ServiceBrakeCheck& check, AxleWeights& weights) {
    std::uint32_t verdict = 0;
    if (brakeImbalance(check.left, check.right) - imbalanceLimit >= 0.06) {
        verdict |= imbalanceTooLarge;
    }
    if (!check.judgeall || check.laterAxlePlanned) {
        return verdict;
    }
    for (std::size_t i = 1; i <= 5; ++i) {
        weights[i] = 0;
    }
    if (!check.axleCount || !check.row) {
        return verdict | serviceCheckImpossible;
    }
    const VehicleForces vehicle =
        readVehicle(*check.row, *check.axleCount, "BFLAx", "BFRAx", ~0u, weights);
    if (!vehicle.complete || vehicle.weight <= 0) {
        return verdict | serviceCheckImpossible;
    }
    // The forces are in N and the weights in kg: the weight force takes g, as for the park
    // brake, or a vehicle braking with 40 % of its weight would pass the 60 % limit.
    if (ratioBelow(vehicle, serviceBrakeMinimum)) {
        verdict |= serviceBrakeTooWeak;
    }
    return verdict;
}

std::uint32_t parkBrakeVerdict(const ParkBrakeCheck& check, AxleWeights& weights) {
    if (check.laterAxlePlanned) {
        return parkCheckPending;
    }
    // Without the vehicle's row its forces would count as 0 and fail it.
    if (!check.axleCount || !check.row) {
        return parkCheckPending;
    }
    const VehicleForces vehicle =
        readVehicle(*check.row, *check.axleCount, "PFLAx", "PFRAx", check.parkBrakeAxles, weights);
    if (!vehicle.complete || vehicle.weight <= 0) {
        return parkCheckPending;
    }
    return ratioBelow(vehicle, parkBrakeMinimum) ? parkBrakeTooWeak : 0;
}

std::uint32_t judgeServiceBrake(std::int32_t pos) {
    ServiceBrakeCheck check{brakeMeasurement.maxForceLeft,
                            brakeMeasurement.maxForceRight,
                            controlSettings.behaviour.judgeAll,
                            laterPlanned(serviceBrakePosOfAxle, pos),
                            std::nullopt,
                            std::nullopt};
    if (check.judgeall && !check.laterAxlePlanned) {
        check.axleCount = judgedAxleCount();
        check.row = vehicleRow(plateNumber);
    }
    return serviceBrakeVerdict(check, weighing.axleWeightOf);
}

bool laterParkBrakePlanned(std::int32_t pos) {
    return laterPlanned(parkBrakePosOfAxle, pos);
}

std::uint32_t judgeParkBrake(std::int32_t pos) {
    return laterParkBrakePlanned(pos) ? parkCheckPending : judgeVehicleParkBrake();
}

std::uint32_t judgeVehicleParkBrake() {
    const ParkBrakeCheck check{false, parkBrakeAxles, judgedAxleCount(), vehicleRow(plateNumber)};
    return parkBrakeVerdict(check, weighing.axleWeightOf);
}

} // namespace inspline
