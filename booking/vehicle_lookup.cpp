#include "booking/vehicle_lookup.h"

#include "booking/book_form.h"
#include "booking/entry_text.h"
#include "booking/row_values.h"
#include "booking/test_plan.h"
#include "comm/line_controller.h"
#include "config/control_settings.h"
#include "config/inspection_items.h"
#include "config/number_text.h"
#include "config/registry_settings.h"
#include "db/result_writer.h"
#include "db/results_database.h"
#include "db/test_row_statements.h"
#include "line/booked_test.h"
#include "line/line_window.h"
#include "line/session_state.h"
#include "platform/exception.h"
#include "platform/services.h"
#include "stations/brake_form.h"
#include "stations/weighing.h"

#include <algorithm>

namespace inspline {

namespace {

// The time of a test row that never had one: long enough ago to be outdated.
constexpr platform::DateTime untestedTime{2005, 1, 1, 1, 1, 1, 0};
constexpr int storedAxles = 6;

platform::DateTime testedAt(const DbRow& work) {
    if (isNull(work, "TestDateTime")) {
        return untestedTime;
    }
    const std::string& text = valueOf(work, "TestDateTime");
    const std::optional<platform::DateTime> time = platform::parseDateTime(text);
    if (!time) {
        throw platform::Exception("'" + text + "' is not a valid date and time");
    }
    return platform::wholeSeconds(*time);
}

// Loads the stored axle loads of the vehicle's model; false when one of them is missing.
bool loadAxleWeights(const std::string& plate, const DbRow& work) {
    std::string model;
    if (const std::optional<DbRow> vehicle = findRow("vehicledata", "RegisterNumber", plate)) {
        model = valueOf(*vehicle, "Model");
    }
    std::int32_t axles = 0;
    if (const std::optional<DbRow> row = findRow("vehiclemodel", "Model", model)) {
        axles = integerOf(*row, "AxleNumber");
    }
    bool complete = true;
    for (std::int32_t i = 1; i <= axles; ++i) {
        const std::string column = "AxleWeight" + std::to_string(i);
        // No row keeps loads beyond the sixth axle.
        if (i > storedAxles || isNull(work, column)) {
            complete = false;
            continue;
        }
        bookedTest.loads.axle[static_cast<std::size_t>(i)] = integerOf(work, column);
    }
    return complete;
}

TestChoices choicesOf(const TbookForm& book) {
    TestChoices choices;
    choices.firstInspection = !bookedTest.reinspection;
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

bool checkReinspection(const std::string& plate) {
    const std::optional<DbRow> work = findRow("workdata", "RegisterNumber", plate);
    if (!work) {
        // The brake window's hidden note for the technician.
        bform->noteLabel.setCaption("no such vehicle");
        return false;
    }
    const platform::DateTime now = platform::services().now();
    if (platform::wholeDaysBetween(testedAt(*work), now) >= registrySettings.keptdays) {
        deleteRow("workdata", "RegisterNumber", plate);
        return false;
    }
    const bool complete = loadAxleWeights(plate, *work);
    bookedTest.repeatTimes = integerOf(*work, "RepeatTimes");
    return complete;
}

void bookTest() {
    bookedTest.plate = trimText(bookForm->plateEdit.text());
    if (bookForm->firstcheck.checked()) {
        bookedTest.repeatTimes = 1;
        bookedTest.reinspection = false;
    } else {
        bookedTest.reinspection = true;
    }
    if (bookedTest.reinspection) {
        checkReinspection(bookedTest.plate);
    }
    bookedTest.testTime = platform::services().now();
    setUpTestRow();
    if (controlSettings.behaviour.recordHistory) {
        createHistoryRow();
    }
    followVehicleRow(bookedTest.plate, findRow("workdata", "RegisterNumber", bookedTest.plate));
    const TestPlan plan = planOf(choicesOf(*bookForm), registrySettings.dedicWeigher);
    bookedTest.plan = plan.positions;
    bookedTest.parkBrakeAxles = plan.parkBrakeAxles;
    bookedTest.axleCount = wholeNumber(bookForm->axleCountEdit.text());
    lineSession.position = bookedPos;
    lineSession.ticks = 0;
    lineWindow().startSequencer();
}

void setUpTestRow() {
    runStatement(!bookedTest.reinspection
                     ? firstInspectionRowStatement(bookedTest.plate, bookedTest.testTime,
                                                   bookedTest.repeatTimes)
                     : reinspectionRowStatement(bookedTest.plate, bookedTest.testTime,
                                                bookedTest.repeatTimes));
}

// Every test gets its history row, a first inspection too, so that its result statements find
// it; the row is stored whole or not at all.
void createHistoryRow() {
    const std::optional<DbRow> work = findRow("workdata", "RegisterNumber", bookedTest.plate);
    if (!work) {
        return;
    }
    lineWindow().showBookingStatus("yes");
    std::vector<DbAssignment> values{{"RegisterNumber", sqlText(bookedTest.plate)},
                                     {"TestDateTime", sqlText(sqlDateTime(bookedTest.testTime))}};
    for (const std::string& item : inspectionItems) {
        if (item.empty()) {
            continue;
        }
        lineWindow().showBookingStatus(item);
        if (!work->contains(item)) {
            throw platform::Exception("workdata: Field '" + item + "' not found");
        }
        const bool named = std::any_of(values.begin(), values.end(),
                                       [&item](const DbAssignment& v) { return v.first == item; });
        if (!isNull(*work, item) && !named) {
            values.emplace_back(item, sqlText(valueOf(*work, item)));
        }
    }
    appendRow("wastebook", values);
}

} // namespace inspline
