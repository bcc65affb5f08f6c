/*
 * Turns stored results into the report's verdicts. The brake checks rebuild the line's check
 * structures from the row and call serviceBrakeVerdict or parkBrakeVerdict with value-initialised
 * AxleWeights. They read only the bits they need from the result. Side slip and suspension are
 * compared with the controlSettings.report limits. reportAxleCount sets how many axles the brake
 * checks read. sums adds up forces and weights only after a check has found nothing missing.
 */
#include "report/report_judgement.h"

#include "config/control_settings.h"
#include "judgement/brake_verdicts.h"
#include "report/row_numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace inspline {

namespace {

ItemVerdict judged(bool passed) {
    return passed ? ItemVerdict::passed : ItemVerdict::failed;
}

bool stored(const DbRow& row, const std::string& column) {
    return numberIn(row, column).has_value();
}

std::string axleColumn(const char* name, std::int32_t axle) {
    return name + std::to_string(axle);
}

// The sums behind a check whose verdict function found nothing missing.
VehicleBrakeCheck sums(const DbRow& test, std::int32_t axles, const char* left, const char* right,
                       std::uint32_t braked, ItemVerdict verdict) {
    // Precondition: every AxleWeight up to axles, and both forces of each braked axle, are stored,
    // because the reads below dereference without checking.
    VehicleBrakeCheck check{verdict, 0, 0, std::nullopt};
    for (std::int32_t a = 1; a <= axles; ++a) {
        *check.weight += static_cast<std::int64_t>(*numberIn(test, axleColumn("AxleWeight", a)));
        // Bit a-1 of braked marks axle a. For example, ~0u takes every axle and 0b101 takes axles
        // 1 and 3.
        if ((braked >> (a - 1) & 1) != 0) {
            *check.force += static_cast<std::int64_t>(*numberIn(test, axleColumn(left, a)) +
                                                      *numberIn(test, axleColumn(right, a)));
        }
    }
    // The percent is the summed force × 100 divided by the summed weight × weightForcePerKg, that
    // is, the force as a share of the weight force.
    check.percent = static_cast<double>(*check.force) * 100 /
                    (static_cast<double>(*check.weight) * weightForcePerKg);
    return check;
}

} // namespace

std::optional<std::int32_t> reportAxleCount(const ReportInputs& inputs) {
    if (inputs.model) {
        const std::optional<double> count = numberIn(*inputs.model, "AxleNumber");
        // A model count that is missing or outside 1 to 6 is ignored, and the stored columns
        // decide instead.
        if (count && *count >= 1 && *count <= 6) {
            return static_cast<std::int32_t>(*count);
        }
    }
    // The search runs from axle 6 down, so the highest axle with any of these columns stored gives
    // the count. For example, PFLAx3 stored alone gives 3.
    for (std::int32_t a = 6; a >= 1; --a) {
        for (const char* name : {"AxleWeight", "BFLAx", "BFRAx", "PFLAx", "PFRAx"}) {
            if (stored(inputs.test, axleColumn(name, a))) {
                return a;
            }
        }
    }
    return std::nullopt;
}

ItemVerdict sideSlipVerdict(std::optional<double> mPerKm) {
    // The sign is ignored, so -4 and 4 are judged alike.
    return mPerKm ? judged(std::fabs(*mPerKm) <= controlSettings.report.sideSlipMost)
                  : ItemVerdict::notTested;
}

ItemVerdict absorptionVerdict(std::optional<double> percent) {
    return percent ? judged(*percent >= controlSettings.report.absorptionLeast)
                   : ItemVerdict::notTested;
}

ItemVerdict absorptionDifferenceVerdict(std::optional<double> percent) {
    return percent ? judged(*percent <= controlSettings.report.absorptionDifferenceMost)
                   : ItemVerdict::notTested;
}

ItemVerdict axleImbalanceVerdict(const DbRow& test, std::int32_t axle) {
    const std::optional<double> left = numberIn(test, axleColumn("BFLAx", axle));
    const std::optional<double> right = numberIn(test, axleColumn("BFRAx", axle));
    if (!left || !right) {
        return ItemVerdict::notTested;
    }
    ServiceBrakeCheck check;
    check.left = static_cast<std::int32_t>(*left);
    check.right = static_cast<std::int32_t>(*right);
    AxleWeights weights{};
    // Only the imbalanceTooLarge bit of the result decides this verdict.
    return judged((serviceBrakeVerdict(check, weights) & imbalanceTooLarge) == 0);
}

VehicleBrakeCheck vehicleServiceBrakeCheck(const DbRow& test, std::optional<std::int32_t> axles) {
    ServiceBrakeCheck check;
    check.judgeall = true;
    check.axleCount = axles;
    check.row = test;
    AxleWeights weights{};
    const std::uint32_t verdict = serviceBrakeVerdict(check, weights);
    // A result with serviceCheckImpossible stays not tested. Only without that bit does sums
    // dereference the row's forces and weights.
    if ((verdict & serviceCheckImpossible) != 0) {
        return {};
    }
    return sums(test, *axles, "BFLAx", "BFRAx", ~0u, judged((verdict & serviceBrakeTooWeak) == 0));
}

VehicleBrakeCheck vehicleParkBrakeCheck(const DbRow& test, std::optional<std::int32_t> axles) {
    ParkBrakeCheck check;
    check.axleCount = axles;
    check.row = test;
    for (std::int32_t a = 1; axles && a <= *axles; ++a) {
        if (stored(test, axleColumn("PFLAx", a)) && stored(test, axleColumn("PFRAx", a))) {
            // An axle counts only when both park forces are stored. For example, axle 2 alone
            // gives the mask 0b10.
            check.parkBrakeAxles |= 1u << (a - 1);
        }
    }
    if (check.parkBrakeAxles == 0) {
        return {};
    }
    AxleWeights weights{};
    const std::uint32_t verdict = parkBrakeVerdict(check, weights);
    // A pending check stays not tested, as does an empty mask above.
    if ((verdict & parkCheckPending) != 0) {
        return {};
    }
    return sums(test, *axles, "PFLAx", "PFRAx", check.parkBrakeAxles,
                judged((verdict & parkBrakeTooWeak) == 0));
}

ItemVerdict overallVerdict(const std::vector<ItemVerdict>& items) {
    // One failure outweighs any number of passes. An empty list is not tested.
    if (std::find(items.begin(), items.end(), ItemVerdict::failed) != items.end()) {
        return ItemVerdict::failed;
    }
    if (std::find(items.begin(), items.end(), ItemVerdict::passed) != items.end()) {
        return ItemVerdict::passed;
    }
    return ItemVerdict::notTested;
}

} // namespace inspline
