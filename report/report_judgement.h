#pragma once

#include "report/report_inputs.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace inspline {

// The verdicts of a report. The brakes are judged by the line's own verdict functions over the
// stored row, so that report and line never disagree; side slip and suspension, which the line
// does not judge, against the [report] limits of control.ini.
enum class ItemVerdict { notTested, passed, failed };

// The axle count the row is read with: the model's (1 to 6), else the last axle with a stored
// weight or brake force; nullopt when there is neither.
std::optional<std::int32_t> reportAxleCount(const ReportInputs& inputs);

// A stored value against its limit; no value is not tested.
ItemVerdict sideSlipVerdict(std::optional<double> mPerKm);
ItemVerdict absorptionVerdict(std::optional<double> percent);
ItemVerdict absorptionDifferenceVerdict(std::optional<double> percent);

// The left-right imbalance of the axle's service brake, not tested without both forces.
ItemVerdict axleImbalanceVerdict(const DbRow& test, std::int32_t axle);

// A vehicle check of the brakes: the summed forces against the summed weight force.
struct VehicleBrakeCheck {
    ItemVerdict verdict = ItemVerdict::notTested;
    // Both known only when every force and weight the check needs is stored.
    std::optional<std::int64_t> force;  // N
    std::optional<std::int64_t> weight; // kg
    std::optional<double> percent;
};
// Every axle's service brake; not tested when a force or weight is missing.
VehicleBrakeCheck vehicleServiceBrakeCheck(const DbRow& test, std::optional<std::int32_t> axles);
// The park brakes of the axles with stored park forces, against every axle's weight; not
// tested when no axle has them or a weight is missing.
VehicleBrakeCheck vehicleParkBrakeCheck(const DbRow& test, std::optional<std::int32_t> axles);

// Failed when an item failed, passed when none failed and one passed, else not tested.
ItemVerdict overallVerdict(const std::vector<ItemVerdict>& items);

} // namespace inspline
