/*
 * Gathers the rows a report is made from. latestTestInputs and testInputs find the test row.
 * withVehicle then adds the vehicledata row by plate and the vehiclemodel row by the vehicle's
 * Model. It also adds the seal state, but only when the row's start time can be read.
 */
#include "report/report_inputs.h"

#include "db/results_database.h"

namespace inspline {

namespace {

ReportInputs withVehicle(DbRow test) {
    // The seal is left at its default when the start time cannot be read.
    ReportInputs inputs{std::move(test), std::nullopt, std::nullopt, {}};
    inputs.vehicle =
        findRow("vehicledata", "RegisterNumber", valueOf(inputs.test, "RegisterNumber"));
    if (inputs.vehicle && !isNull(*inputs.vehicle, "Model")) {
        inputs.model = findRow("vehiclemodel", "Model", valueOf(*inputs.vehicle, "Model"));
    }
    if (const std::optional<platform::DateTime> tested = testDateTimeOf(inputs.test)) {
        inputs.seal = testSealState(valueOf(inputs.test, "RegisterNumber"), *tested);
    }
    return inputs;
}

} // namespace

std::optional<platform::DateTime> testDateTimeOf(const DbRow& test) {
    const std::optional<platform::DateTime> time =
        platform::parseDateTime(valueOf(test, "TestDateTime"));
    if (!time) {
        return std::nullopt;
    }
    // The time is cut to whole seconds so that it compares equal to a requested time within the
    // same second.
    return platform::wholeSeconds(*time);
}

std::optional<ReportInputs> latestTestInputs(const std::string& plate) {
    std::optional<DbRow> test = findRow("workdata", "RegisterNumber", plate);
    if (!test) {
        return std::nullopt;
    }
    return withVehicle(std::move(*test));
}

std::optional<ReportInputs> testInputs(const std::string& plate, const platform::DateTime& time) {
    // The workdata row has the results a history row never gets, such as the weights.
    std::optional<DbRow> test = findRow("workdata", "RegisterNumber", plate);
    // A workdata row of another test, or one without a readable start time, falls through to the
    // history row.
    if (!test || testDateTimeOf(*test) != platform::wholeSeconds(time)) {
        test = findHistoryRow(plate, time);
    }
    if (!test) {
        return std::nullopt;
    }
    return withVehicle(std::move(*test));
}

} // namespace inspline
