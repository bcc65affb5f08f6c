/*
 * Builds the update statements that write a brake measurement into two rows: the vehicle's
 * workdata row, chosen by plate, and the test's wastebook row, chosen by plate and test time. Each
 * public overload picks the table and where clause and hands both to one private text builder, so
 * both rows get the same columns. storeServiceBrake and storeParkBrake read the current
 * measurement from brakeMeasurement, axleWeight and bookedTest. They pass each statement to
 * storeResult, workdata first, and the wastebook only with recordHistory.
 */
#include "stations/brake_statements.h"

#include "config/control_settings.h"
#include "config/decimal_text.h"
#include "db/results_database.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "stations/brake_curve.h"
#include "stations/brake_test.h"
#include "stations/result_statements.h"
#include "stations/result_store.h"

#include <algorithm>
#include <cstdlib>

namespace inspline {

namespace {

// In percent of the axle's weight force.
std::string weightRatio(std::int64_t force, std::int32_t weight) {
    // Weight in kg times 9.8 gives its force in N: 4000 N on an 800 kg axle is 4000*100/7840,
    // about 51.0 percent.
    return oneDecimalText(static_cast<double>(force) * 100 / (weight * 9.8));
}

// Below 10 kg no axle stands on the rollers, and ratios to its weight would mean nothing; the
// ratios to the larger force are written only when it is above largerForceAbove.
std::string serviceBrakeText(const ServiceBrakeResult& r, const std::string& table,
                             std::int32_t largerForceAbove, const std::string& clause) {
    const std::string n = std::to_string(r.axle);
    // x is the gap at the maximum forces, d the largest gap seen during braking.
    const std::int32_t x = std::abs(r.left - r.right);
    const std::int32_t d = std::abs(r.leftAtMaxDiff - r.rightAtMaxDiff);
    std::string text = "update " + table + " set \"BFLAx" + n + "\"=" + std::to_string(r.left) +
                       ",\"BFRAx" + n + "\"=" + std::to_string(r.right) + ",\"ResLAx" + n +
                       "\"=" + std::to_string(r.resistanceLeft) + ",\"ResRAx" + n +
                       "\" = " + std::to_string(r.resistanceRight);
    // The guard also keeps weightRatio from dividing by zero.
    if (r.weight >= 10) {
        // The sum is taken in 64 bits so two large int32 forces cannot overflow.
        text += ",\"opBEffAx" + n + "\"=" + weightRatio(std::int64_t{r.left} + r.right, r.weight) +
                ",\"opResRatioLAx" + n + "\"=" + weightRatio(r.resistanceLeft, r.weight) +
                ",\"opResRatioRAx" + n + "\"=" + weightRatio(r.resistanceRight, r.weight) +
                ",\"opXRatioAxW" + n + "\"=" + weightRatio(d, r.weight) + ",\"opXAtMaxBFAx" + n +
                "\"=" + std::to_string(x) + ",\"opXRatioAtMaxBFAxW" + n +
                "\"=" + weightRatio(x, r.weight);
    }
    text += ",\"MaxDiffAx" + n + "\"=" + std::to_string(d) + ",\"BFLAtMaxDiffAx" + n +
            "\"=" + std::to_string(r.leftAtMaxDiff) + ",\"BFRAtMaxDiffAx" + n +
            "\"=" + std::to_string(r.rightAtMaxDiff);
    const std::int32_t larger = std::max(r.left, r.right);
    // Equal forces write no force ratios. Since both callers pass 0 or 10, larger is positive here
    // and the division is never by zero. Example: left 3000, right 2700 and d 450 give opXRatioAxF
    // 15.0 and opXRatioAtMaxBFAxF 10.0.
    if (r.left != r.right && larger > largerForceAbove) {
        text += ",\"opXRatioAxF" + n + "\"=" + oneDecimalText(d * 100.0 / larger) +
                ",\"opXRatioAtMaxBFAxF" + n + "\"=" + oneDecimalText(x * 100.0 / larger);
    }
    return text + clause;
}

std::string curveText(const std::string& table, std::int32_t axle, const std::string& left,
                      const std::string& right, const std::string& clause) {
    const std::string n = std::to_string(axle);
    // Two statements, each led by a space and closed by its own clause; the curve texts go through
    // sqlText rather than being spliced in raw.
    return " update " + table + " set \"BFLSerialAx" + n + "\"=" + sqlText(left) + clause +
           " update " + table + " set \"BFRSerialAx" + n + "\"=" + sqlText(right) + clause;
}

std::string parkText(const std::string& table, std::int32_t axle, std::int32_t left,
                     std::int32_t right, const std::string& clause) {
    const std::string n = std::to_string(axle);
    return "update " + table + " set \"PFLAx" + n + "\"=" + std::to_string(left) + ",\"PFRAx" + n +
           "\"=" + std::to_string(right) + clause;
}

} // namespace

std::string serviceBrakeStatement(const ServiceBrakeResult& r, const std::string& plate) {
    // A threshold of 0 writes the force ratios whenever the larger force is positive.
    return serviceBrakeText(r, "workdata", 0, whereVehicleRowTight(plate));
}

// A force of a few newtons is noise on an empty roller, not a difference worth a ratio.
std::string serviceBrakeStatement(const ServiceBrakeResult& r, const HistoryRow& history) {
    return serviceBrakeText(r, "wastebook", 10, whereHistoryRow(history));
}

std::string brakeCurveStatement(std::int32_t axle, const std::string& curveLeft,
                                const std::string& curveRight, const std::string& plate) {
    return curveText("workdata", axle, curveLeft, curveRight, whereVehicleRowTight(plate));
}

std::string brakeCurveStatement(std::int32_t axle, const std::string& curveLeft,
                                const std::string& curveRight, const HistoryRow& history) {
    return curveText("wastebook", axle, curveLeft, curveRight, whereHistoryRow(history));
}

std::string parkBrakeStatement(std::int32_t axle, std::int32_t left, std::int32_t right,
                               const std::string& plate) {
    // Park results use whereVehicleRowParked, not the tight clause of service results.
    return parkText("workdata", axle, left, right, whereVehicleRowParked(plate));
}

std::string parkBrakeStatement(std::int32_t axle, std::int32_t left, std::int32_t right,
                               const HistoryRow& history) {
    return parkText("wastebook", axle, left, right, whereHistoryRow(history));
}

void storeServiceBrake(std::int32_t pos) {
    const ServiceBrakeResult r{axleOfPosition(pos),
                               brakeMeasurement.maxForceLeft,
                               brakeMeasurement.maxForceRight,
                               brakeMeasurement.resistanceLeft,
                               brakeMeasurement.resistanceRight,
                               axleWeight,
                               brakeMeasurement.leftAtMaxDiff,
                               brakeMeasurement.rightAtMaxDiff};
    // The curves are read once, so workdata and wastebook receive the same text.
    const std::string curveLeft = brakeCurveLeft();
    const std::string curveRight = brakeCurveRight();
    storeResult(serviceBrakeStatement(r, bookedTest.plate));
    storeResult(brakeCurveStatement(r.axle, curveLeft, curveRight, bookedTest.plate));
    if (controlSettings.behaviour.recordHistory) {
        const HistoryRow history{bookedTest.plate, bookedTest.testTime};
        // The wastebook row is keyed by plate and test time, so each test keeps its own history
        // row.
        storeResult(serviceBrakeStatement(r, history));
        storeResult(brakeCurveStatement(r.axle, curveLeft, curveRight, history));
    }
}

void storeParkBrake(std::int32_t pos) {
    // The axle number comes from the plan position; the forces are the measured maxima.
    const std::int32_t axle = axleOfPosition(pos);
    storeResult(parkBrakeStatement(axle, brakeMeasurement.maxForceLeft,
                                   brakeMeasurement.maxForceRight, bookedTest.plate));
    if (controlSettings.behaviour.recordHistory) {
        storeResult(parkBrakeStatement(axle, brakeMeasurement.maxForceLeft,
                                       brakeMeasurement.maxForceRight,
                                       HistoryRow{bookedTest.plate, bookedTest.testTime}));
    }
}

} // namespace inspline
