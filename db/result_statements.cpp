/*
 * Builds the SQL texts that store each station's result. These are updates on the vehicle's
 * workdata row and, when history is asked for, on the test's wastebook row. Each ends with a where
 * clause naming the plate and test time. Numbers go through std::to_string or oneDecimalText,
 * plates through sqlText and times through sqlDateTime. The clause builders differ only in the
 * blanks around "=", and each result type picks the one its statements use.
 */
#include "db/result_statements.h"

#include "config/decimal_text.h"
#include "db/results_database.h"

#include <algorithm>
#include <cstdlib>

namespace inspline {

namespace {

// With equals "=", this gives ` and "TestDateTime"='<time>';`, so the clause ends both the
// condition and the statement.
std::string testTimeClause(const TestRowKey& row, const char* equals) {
    return std::string(" and \"TestDateTime\"") + equals + "'" + sqlDateTime(row.testTime) + "';";
}

// Each value is followed by one blank, the last one too, and an empty vector gives an empty text;
// the reserve of six chars per value only sizes the buffer.
template <typename Value> std::string seriesText(const std::vector<Value>& values) {
    std::string text;
    text.reserve(values.size() * 6);
    for (const Value v : values) {
        text += std::to_string(v);
        text += ' ';
    }
    return text;
}

// In percent of the axle's weight force.
std::string weightRatio(std::int64_t force, std::int32_t weight) {
    // weight is in kg, and times 9.8 it becomes a force in newtons: a force of 4900 on 1000 kg
    // gives 4900*100/9800 = 50.0. The product is a double, so a large weight cannot overflow.
    return oneDecimalText(static_cast<double>(force) * 100 / (weight * 9.8));
}

// Below 10 kg no axle stands on the rollers, and ratios to its weight would mean nothing; the
// ratios to the larger force are written only when it is above largerForceAbove.
std::string serviceBrakeText(const ServiceBrakeResult& r, const std::string& table,
                             std::int32_t largerForceAbove, const std::string& clause) {
    const std::string n = std::to_string(r.axle);
    // x is the difference of the final forces, d the difference at the moment of greatest
    // difference. For example, left 3000 and right 2600 give x = 400.
    const std::int32_t x = std::abs(r.left - r.right);
    const std::int32_t d = std::abs(r.leftAtMaxDiff - r.rightAtMaxDiff);
    std::string text = "update " + table + " set \"BFLAx" + n + "\"=" + std::to_string(r.left) +
                       ",\"BFRAx" + n + "\"=" + std::to_string(r.right) + ",\"ResLAx" + n +
                       "\"=" + std::to_string(r.resistanceLeft) + ",\"ResRAx" + n +
                       "\" = " + std::to_string(r.resistanceRight);
    if (r.weight >= 10) {
        // The two forces are summed in int64, so two large int32 forces cannot overflow before the
        // division.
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
    // Equal forces are skipped, and larger must exceed largerForceAbove, which is at least 0, so
    // the divisor is never 0. With left 3000, right 2600 and d 300: opXRatioAxF = 300*100/3000 =
    // 10.0 and opXRatioAtMaxBFAxF = 400*100/3000 = 13.3.
    if (r.left != r.right && larger > largerForceAbove) {
        text += ",\"opXRatioAxF" + n + "\"=" + oneDecimalText(d * 100.0 / larger) +
                ",\"opXRatioAtMaxBFAxF" + n + "\"=" + oneDecimalText(x * 100.0 / larger);
    }
    return text + clause;
}

std::string curveText(const std::string& table, const ServiceBrakeResult& r,
                      const std::string& clause) {
    const std::string n = std::to_string(r.axle);
    // Each side's curve is a separate update with its own clause. The two are joined into one text
    // that starts with a blank, and the series goes through sqlText.
    return " update " + table + " set \"BFLSerialAx" + n +
           "\"=" + sqlText(seriesText(r.curveLeft)) + clause + " update " + table +
           " set \"BFRSerialAx" + n + "\"=" + sqlText(seriesText(r.curveRight)) + clause;
}

std::string parkText(const std::string& table, const ParkBrakeResult& r,
                     const std::string& clause) {
    const std::string n = std::to_string(r.axle);
    return "update " + table + " set \"PFLAx" + n + "\"=" + std::to_string(r.left) + ",\"PFRAx" +
           n + "\"=" + std::to_string(r.right) + clause;
}

// Indexed by SuspensionResult::wheel, which must be 0 to 3.
const char* const wheelColumn[] = {"L1", "R1", "L2", "R2"};

std::string ratioText(const std::string& table, const SuspensionResult& r, const std::string& where,
                      const std::string& whereSeries) {
    const std::string w = wheelColumn[r.wheel];
    // ratio is dereferenced without a check, so callers test it first. The series text holds only
    // numbers and blanks and goes between plain quotes, and its update takes whereSeries, which
    // may differ from the ratio's clause.
    return "update " + table + " set \"Absorb" + w + "\"=" + oneDecimalText(*r.ratio) + where +
           " update " + table + " set \"SuspSer" + w + "\"='" + seriesText(r.series) + "'" +
           whereSeries;
}

std::string imbalanceText(const std::string& table, const std::array<double, 2>& imbalance,
                          const std::string& where) {
    return "update " + table + " set \"AbsorbX1\"=" + oneDecimalText(imbalance[0]) +
           ",\"AbsorbX2\"=" + oneDecimalText(imbalance[1]) + where;
}

} // namespace

std::string whereVehicleRow(const TestRowKey& row) {
    return " where \"RegisterNumber\" = " + sqlText(row.plate) + testTimeClause(row, " = ");
}

std::string whereVehicleRowTight(const TestRowKey& row) {
    return " where \"RegisterNumber\"=" + sqlText(row.plate) + testTimeClause(row, "=");
}

std::string whereVehicleRowParked(const TestRowKey& row) {
    return " where \"RegisterNumber\"= " + sqlText(row.plate) + testTimeClause(row, "= ");
}

std::string whereHistoryRow(const TestRowKey& row) {
    return " where \"TestDateTime\" = '" + sqlDateTime(row.testTime) +
           "' and \"RegisterNumber\" = " + sqlText(row.plate) + ";";
}

std::vector<std::string> resultStatements(const SideSlipResult& r, const TestRowKey& row,
                                          bool history) {
    // tenths become units here: 23 gives 2.3. Both tables share the same assignment text.
    const std::string assignment =
        " set \"SideSlip" + std::to_string(r.axle) + "\"=" + oneDecimalText(r.tenths * 0.1);
    std::vector<std::string> statements{"update workdata" + assignment + whereVehicleRow(row)};
    if (history) {
        statements.push_back("update wastebook" + assignment + whereHistoryRow(row));
    }
    return statements;
}

// The load is kept in the vehicle's row only: a re-inspection reads it from there.
std::vector<std::string> resultStatements(const WeighingResult& r, const TestRowKey& row,
                                          bool history) {
    // history is unused, and the cast only marks it so.
    static_cast<void>(history);
    const std::string n = std::to_string(r.axle);
    std::string text = "update workdata set \"AxleWeight" + n + "\" = " + std::to_string(r.load);
    // The wheel loads join the same statement only when the station measured them.
    if (r.wheels) {
        text += ",\"WWeightL" + n + "\" = " + std::to_string(r.wheels->left) + ",\"WWeightR" + n +
                "\" = " + std::to_string(r.wheels->right);
    }
    return {text + whereVehicleRow(row)};
}

// The first wheel's ratio statement is written with blanks around "=", the others without.
std::vector<std::string> resultStatements(const SuspensionResult& r, const TestRowKey& row,
                                          bool history) {
    std::vector<std::string> statements;
    // Ratio and imbalance are both optional. A result with neither gives no statements, and
    // without history the list holds workdata statements only.
    if (r.ratio) {
        statements.push_back(ratioText(
            "workdata", r, r.wheel == 0 ? whereVehicleRow(row) : whereVehicleRowTight(row),
            whereVehicleRowTight(row)));
    }
    if (r.imbalance) {
        statements.push_back(imbalanceText("workdata", *r.imbalance, whereVehicleRowTight(row)));
    }
    if (!history) {
        return statements;
    }
    // The wastebook statements follow the workdata ones, the order in which they run.
    if (r.ratio) {
        statements.push_back(ratioText("wastebook", r, whereHistoryRow(row), whereHistoryRow(row)));
    }
    if (r.imbalance) {
        statements.push_back(imbalanceText("wastebook", *r.imbalance, whereHistoryRow(row)));
    }
    return statements;
}

// A force of a few newtons is noise on an empty roller, not a difference worth a ratio in the
// history row.
std::vector<std::string> resultStatements(const ServiceBrakeResult& r, const TestRowKey& row,
                                          bool history) {
    // The workdata row takes force-difference ratios for any larger force above 0, the wastebook
    // row only above 10.
    std::vector<std::string> statements{
        serviceBrakeText(r, "workdata", 0, whereVehicleRowTight(row)),
        curveText("workdata", r, whereVehicleRowTight(row))};
    if (history) {
        statements.push_back(serviceBrakeText(r, "wastebook", 10, whereHistoryRow(row)));
        statements.push_back(curveText("wastebook", r, whereHistoryRow(row)));
    }
    return statements;
}

std::vector<std::string> resultStatements(const ParkBrakeResult& r, const TestRowKey& row,
                                          bool history) {
    // The park brake's workdata update uses the clause with a blank after "=" only.
    std::vector<std::string> statements{parkText("workdata", r, whereVehicleRowParked(row))};
    if (history) {
        statements.push_back(parkText("wastebook", r, whereHistoryRow(row)));
    }
    return statements;
}

} // namespace inspline
