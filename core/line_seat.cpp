/*
 * Implements LineSeat, the interface a station's steps use, by forwarding to the session state,
 * the plan window, the controller link, the guidance globals and the station windows. Results go
 * to the database one statement at a time. The calibration view is a file-local adapter that
 * writes readings into calform's edit boxes.
 */
#include "core/line_seat.h"

#include "calibration/cal_form.h"
#include "config/control_settings.h"
#include "db/result_statements.h"
#include "db/result_writer.h"
#include "guidance/guidance_screen.h"
#include "line/session_state.h"
#include "platform/exception.h"
#include "platform/services.h"
#include "station_windows/brake_form.h"
#include "station_windows/side_slip_form.h"
#include "station_windows/sus_test_form.h"

namespace inspline {

namespace {

// Writes raw and measured readings as decimal text into calform's edit boxes, so calform must
// exist before any call.
class CalibrationWindowView final : public CalibrationView {
public:
    void showSideSlip(std::int32_t raw, const std::string& measured) override {
        calform->sideSlipRawEdit.setText(std::to_string(raw));
        calform->sideSlipMeasuredEdit.setText(measured);
    }
    void showWeighers(std::int32_t rawLeft, std::int32_t rawRight, std::int32_t left,
                      std::int32_t right) override {
        Tcalform& cal = *calform;
        cal.weigherLeftRawEdit.setText(std::to_string(rawLeft));
        cal.weigherRightRawEdit.setText(std::to_string(rawRight));
        cal.weigherLeftMeasuredEdit.setText(std::to_string(left));
        cal.weigherRightMeasuredEdit.setText(std::to_string(right));
    }
    void showBrakes(std::int32_t rawLeft, std::int32_t rawRight, std::int32_t left,
                    std::int32_t right) override {
        Tcalform& cal = *calform;
        cal.brakeLeftRawEdit.setText(std::to_string(rawLeft));
        cal.brakeRightRawEdit.setText(std::to_string(rawRight));
        cal.brakeLeftMeasuredEdit.setText(std::to_string(left));
        cal.brakeRightMeasuredEdit.setText(std::to_string(right));
    }
};

// A single instance, which calibrationView hands out by reference.
CalibrationWindowView calibrationWindow;

} // namespace

BookedTest& LineSeat::test() {
    return test_;
}

std::int32_t LineSeat::position() const {
    return session_.position;
}

ZeroReadings& LineSeat::zeroReadings() {
    return session_.zeros;
}

std::uint32_t LineSeat::now() const {
    return session_.ticks;
}

std::uint32_t LineSeat::phaseElapsed() const {
    return session_.phaseElapsed();
}

void LineSeat::restartPhase() {
    session_.restartPhase();
}

void LineSeat::advance() {
    window_.advanceStep();
}

void LineSeat::reenter() {
    window_.reenterStep();
}

void LineSeat::send(const std::string& command) {
    controller_.send(command);
}

void LineSeat::discardReceived() {
    controller_.empty();
}

void LineSeat::skipReceived() {
    controller_.skipReceived();
}

// Blocks the calling thread for that time through the platform services.
void LineSeat::pause(unsigned milliseconds) {
    platform::services().sleep(milliseconds);
}

void LineSeat::setGuideLine1(const std::string& text) {
    guideLine1 = text;
}

void LineSeat::setGuideLine2(const std::string& text) {
    // The name is qualified because the member function guideLine2 hides the global of that name.
    inspline::guideLine2 = text;
}

const std::string& LineSeat::guideLine2() const {
    return inspline::guideLine2;
}

void LineSeat::showGuidance() {
    // The name is qualified to call the free function rather than this member.
    inspline::showGuidance();
}

// Each statement on its own: one that fails is told to the operator through the main window,
// which shows it from a timer, and the others still run.
template <typename Result> void LineSeat::storeStatements(const Result& result) {
    // Every statement of a result is keyed by the plate and test time of this seat's booked test.
    const TestRowKey row{test_.plate, test_.testTime};
    for (const std::string& statement :
         resultStatements(result, row, controlSettings.behaviour.recordHistory)) {
        try {
            runResultStatement(statement);
        } catch (const platform::Exception& e) {
            // Only platform::Exception is caught here; any other exception leaves the loop with
            // the remaining statements unrun.
            window_.resultNotStored(statement, e.message());
        }
    }
}

void LineSeat::store(const SideSlipResult& result) {
    // All five store overloads go through the same template and differ only in which
    // resultStatements overload is chosen.
    storeStatements(result);
}

void LineSeat::store(const WeighingResult& result) {
    storeStatements(result);
}

void LineSeat::store(const SuspensionResult& result) {
    storeStatements(result);
}

void LineSeat::store(const ServiceBrakeResult& result) {
    storeStatements(result);
}

void LineSeat::store(const ParkBrakeResult& result) {
    storeStatements(result);
}

std::optional<DbRow> LineSeat::storedVehicleRow() {
    // The stored vehicle row for the booked plate, when the database has one.
    return vehicleRow(test_.plate);
}

SideSlipView& LineSeat::sideSlipView() {
    // The station views are the global windows themselves, so each pointer must have been set by
    // createLineForms before use.
    return *SideSlip;
}

BrakeView& LineSeat::brakeView() {
    return *bform;
}

SuspensionView& LineSeat::suspensionView() {
    return *sustest;
}

CalibrationView& LineSeat::calibrationView() {
    return calibrationWindow;
}

} // namespace inspline
