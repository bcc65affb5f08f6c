/*
 * Books a vehicle onto the line from the booking window. bookTest reads the plate and the
 * first-inspection box. For a re-inspection it checks the vehicle's workdata row and reloads its
 * axle loads and repeat counter; a first inspection starts the counter at 1. It then stamps the
 * test time, tells the line window, writes the workdata row, optionally appends a wastebook
 * history row, hands the vehicle row on and builds the test plan from the form's ticks. Any
 * database or parse error thrown on the way leaves bookTest without a test.
 */
#include "booking/vehicle_lookup.h"

#include "booking/book_form.h"
#include "booking/entry_text.h"
#include "booking/row_values.h"
#include "booking/test_plan.h"
#include "config/control_settings.h"
#include "config/inspection_items.h"
#include "config/number_text.h"
#include "config/registry_settings.h"
#include "db/result_writer.h"
#include "db/results_database.h"
#include "db/test_row_statements.h"
#include "line/booked_test.h"
#include "line/line_window.h"
#include "platform/exception.h"
#include "platform/services.h"

#include <algorithm>

namespace inspline {

namespace {

// The time of a test row that never had one: long enough ago to be outdated.
constexpr platform::DateTime untestedTime{2005, 1, 1, 1, 1, 1, 0};
// Highest axle whose load a workdata row holds, as AxleWeight1 to AxleWeight6.
constexpr int storedAxles = 6;

platform::DateTime testedAt(const DbRow& work) {
    // A row with no test time counts as tested at untestedTime.
    if (isNull(work, "TestDateTime")) {
        return untestedTime;
    }
    const std::string& text = valueOf(work, "TestDateTime");
    const std::optional<platform::DateTime> time = platform::parseDateTime(text);
    if (!time) {
        throw platform::Exception("'" + text + "' is not a valid date and time");
    }
    // Fractions of a second are dropped from the parsed time.
    return platform::wholeSeconds(*time);
}

// Loads the stored axle loads of the vehicle's model; false when one of them is missing.
bool loadAxleWeights(const std::string& plate, const DbRow& work, AxleLoads& loads) {
    std::string model;
    if (const std::optional<DbRow> vehicle = findRow("vehicledata", "RegisterNumber", plate)) {
        model = valueOf(*vehicle, "Model");
    }
    // Without a vehiclemodel row for the model, axles stays 0, no load is read and the result is
    // true.
    std::int32_t axles = 0;
    if (const std::optional<DbRow> row = findRow("vehiclemodel", "Model", model)) {
        axles = integerOf(*row, "AxleNumber");
    }
    bool complete = true;
    // Loads go into loads.axle at indices 1 to axles. A missing load marks the set incomplete, but
    // the remaining axles are still read: of 3 axles with AxleWeight2 null, axles 1 and 3 are
    // loaded and false is returned.
    for (std::int32_t i = 1; i <= axles; ++i) {
        const std::string column = "AxleWeight" + std::to_string(i);
        // No row keeps loads beyond the sixth axle.
        if (i > storedAxles || isNull(work, column)) {
            complete = false;
            continue;
        }
        loads.axle[static_cast<std::size_t>(i)] = integerOf(work, column);
    }
    return complete;
}

TestChoices choicesOf(const TbookForm& book, bool reinspection) {
    TestChoices choices;
    choices.firstInspection = !reinspection;
    // A count that is not a whole number gives 0, so no weigh position is marked.
    choices.axleCount = wholeNumber(book.axleCountEdit.text()).value_or(0);
    choices.sideSlip = book.sideSlipBox.checked();
    choices.suspension = book.suspensionBox.checked();
    for (std::size_t i = 0; i < 5; ++i) {
        choices.serviceBrake[i] = book.serviceBrakeBoxes[i]->checked();
        choices.parkAxle[i] = book.parkAxleBoxes[i]->checked();
    }
    choices.parkBrake = book.parkBrakeBox.checked();
    return choices;
}

} // namespace

bool checkReinspection(const std::string& plate, BookedTest& test) {
    const std::optional<DbRow> work = findRow("workdata", "RegisterNumber", plate);
    if (!work) {
        lineWindow().noteForTechnician("no such vehicle");
        return false;
    }
    const platform::DateTime now = platform::services().now();
    // With keptdays 7, a test 7 whole days old is deleted and refused, while one 6 days old is
    // kept.
    if (platform::wholeDaysBetween(testedAt(*work), now) >= registrySettings.keptdays) {
        deleteRow("workdata", "RegisterNumber", plate);
        return false;
    }
    const bool complete = loadAxleWeights(plate, *work, test.loads);
    // The counter is read as stored; nothing here increments it.
    test.repeatTimes = integerOf(*work, "RepeatTimes");
    return complete;
}

BookedTest bookTest(const TbookForm& form) {
    BookedTest test;
    test.plate = trimText(form.plateEdit.text());
    test.reinspection = !form.firstcheck.checked();
    if (test.reinspection) {
        checkReinspection(test.plate, test);
    } else {
        // A first inspection starts the vehicle's counter at 1.
        test.repeatTimes = 1;
    }
    // Taken after the re-inspection check, so one time goes to the window, the workdata row and
    // the history row.
    test.testTime = platform::services().now();
    lineWindow().testBooked(test.plate, test.testTime);
    // Written before the history row, because createHistoryRow reads this vehicle's workdata row
    // back.
    setUpTestRow(test);
    if (controlSettings.behaviour.recordHistory) {
        createHistoryRow(test);
    }
    // Looked up again after the writes, so the row handed on includes them; the optional is empty
    // when no row exists.
    followVehicleRow(test.plate, findRow("workdata", "RegisterNumber", test.plate));
    const TestPlan plan = planOf(choicesOf(form, test.reinspection), registrySettings.dedicWeigher);
    test.plan = plan.positions;
    test.parkBrakeAxles = plan.parkBrakeAxles;
    // Kept as the parse result, whereas choicesOf turns an unreadable count into 0.
    test.axleCount = wholeNumber(form.axleCountEdit.text());
    return test;
}

void setUpTestRow(const BookedTest& test) {
    // The statement is picked by the kind of test; both take the plate, the test time and the
    // counter.
    runStatement(!test.reinspection
                     ? firstInspectionRowStatement(test.plate, test.testTime, test.repeatTimes)
                     : reinspectionRowStatement(test.plate, test.testTime, test.repeatTimes));
}

// Every test gets its history row, a first inspection too, so that its result statements find
// it; the row is stored whole or not at all.
void createHistoryRow(const BookedTest& test) {
    const std::optional<DbRow> work = findRow("workdata", "RegisterNumber", test.plate);
    // No workdata row means no history row and no error.
    if (!work) {
        return;
    }
    // The status line shows "yes" and then each item as it is copied.
    lineWindow().showBookingStatus("yes");
    // The row starts with the plate and the test time, both as SQL text, and the copied items
    // follow.
    std::vector<DbAssignment> values{{"RegisterNumber", sqlText(test.plate)},
                                     {"TestDateTime", sqlText(sqlDateTime(test.testTime))}};
    for (const std::string& item : inspectionItems) {
        // Blank entries in inspectionItems are skipped.
        if (item.empty()) {
            continue;
        }
        lineWindow().showBookingStatus(item);
        if (!work->contains(item)) {
            throw platform::Exception("workdata: Field '" + item + "' not found");
        }
        // An item already among the values, such as RegisterNumber, or one listed twice, keeps its
        // first value.
        const bool named = std::any_of(values.begin(), values.end(),
                                       [&item](const DbAssignment& v) { return v.first == item; });
        // Null columns are left out of the row.
        if (!isNull(*work, item) && !named) {
            values.emplace_back(item, sqlText(valueOf(*work, item)));
        }
    }
    appendRow("wastebook", values);
}

} // namespace inspline
