/*
 * Keeps the test under way on disk through a TestUnderWayFile, and tells the operator in a notice
 * box of a record that an earlier run left behind. The constructor reads the file once. booked, at
 * and ended rewrite or clear the record only when it changes. tick shows pending notices, then
 * clears a record found at start unless a new booking has replaced it.
 */
#include "core/cut_off_test.h"

#include "config/control_settings.h"
#include "line/plan_positions.h"
#include "platform/exception.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace inspline {

namespace {

std::string axleText(std::int32_t position) {
    return controlSettings.report.axle + " " + std::to_string(axleOfPosition(position));
}

bool among(const std::array<std::int32_t, 6>& positions, std::int32_t position) {
    return std::find(positions.begin(), positions.end(), position) != positions.end();
}

} // namespace

// Checks booking, then start, then the side-slip range up to the first weighing position, then the
// axle tables in turn. A position in none of them comes back as its number.
std::string stationName(std::int32_t position) {
    const ReportSettings& report = controlSettings.report;
    const CutOffTexts& texts = controlSettings.cutOff;
    if (position == bookedPos) {
        return texts.booking;
    }
    if (position == startPos) {
        return texts.testStart;
    }
    if (position >= sideSlipPos && position < weighPosOfAxle[0]) {
        return report.sideSlip;
    }
    if (among(weighPosOfAxle, position)) {
        return report.weights + ", " + axleText(position);
    }
    if (among(serviceBrakePosOfAxle, position)) {
        return report.serviceBrake + ", " + axleText(position);
    }
    if (among(parkBrakePosOfAxle, position)) {
        return report.parkBrake + ", " + axleText(position);
    }
    const auto wheel = std::find(suspensionPos.begin(), suspensionPos.end(), position);
    if (wheel != suspensionPos.end()) {
        // Even indexes in suspensionPos are taken as left wheels and odd ones as right wheels.
        const bool left = std::distance(suspensionPos.begin(), wheel) % 2 == 0;
        return report.suspension + ", " + axleText(position) + ", " +
               (left ? report.left : report.right);
    }
    return std::to_string(position);
}

CutOffTest::CutOffTest(const std::filesystem::path& folder) : file_(folder) {
    const TestUnderWayFile::Reading found = file_.read();
    using Found = TestUnderWayFile::Reading::Found;
    if (found.found == Found::whole) {
        cutOffAtStart_ = found.test;
        const ReportSettings& report = controlSettings.report;
        const std::string test = "\n" + report.plate + ": " + found.test.plate + "\n" +
                                 report.tested + ": " + platform::dateTimeText(found.test.time);
        // A test cut off at endPos gets the end notice without a station; any other position is
        // named through stationName.
        if (found.test.position == endPos) {
            notices_.add(controlSettings.cutOff.endNotice + test);
        } else {
            notices_.add(controlSettings.cutOff.notice + test + "\n" +
                         stationName(found.test.position));
        }
    } else if (found.found == Found::damaged) {
        notices_.add(controlSettings.cutOff.damagedNotice + "\n" + file_.path().string() + ": " +
                     found.reason);
    }
    // Any record, whole or damaged, marks the file to be cleared once its notice has been shown.
    foundAtStart_ = found.found != Found::none;
}

std::optional<TestUnderWay> CutOffTest::endedAtStart() const {
    if (cutOffAtStart_ && cutOffAtStart_->position == endPos) {
        return cutOffAtStart_;
    }
    return std::nullopt;
}

void CutOffTest::booked(const std::string& plate, const platform::DateTime& time) {
    // The time is cut to whole seconds before comparing, so a repeated call for the same booking
    // finds an equal record and writes nothing.
    const TestUnderWay test{plate, platform::wholeSeconds(time), bookedPos};
    if (underWay_ == test) {
        return;
    }
    underWay_ = test;
    // The booking overwrites the file, so tick must no longer clear it.
    foundAtStart_ = false;
    keep();
}

void CutOffTest::at(std::int32_t position) {
    // Without a booked test nothing is recorded, and an unchanged position spares a disk write.
    if (!underWay_ || underWay_->position == position) {
        return;
    }
    underWay_->position = position;
    keep();
}

void CutOffTest::ended() {
    if (!underWay_) {
        return;
    }
    underWay_.reset();
    forget();
}

void CutOffTest::tick() {
    if (notices_.showing()) {
        return;
    }
    notices_.show();
    // A test booked meanwhile has replaced the record.
    if (foundAtStart_ && !underWay_) {
        foundAtStart_ = false;
        forget();
    }
}

// A record that cannot be kept stops no test: the operator is told, once until it can again.
void CutOffTest::keep() {
    try {
        file_.write(*underWay_);
        failure_.clear();
    } catch (const platform::Exception& e) {
        // Only a message that differs from the last one is told, so a failure that repeats on
        // every write gives one notice. A success clears the message, so a later failure is told
        // again.
        if (e.message() != failure_) {
            failure_ = e.message();
            notices_.add(controlSettings.cutOff.notKeptNotice + "\n" + failure_);
        }
    }
}

void CutOffTest::forget() {
    try {
        file_.clear();
        failure_.clear();
    } catch (const platform::Exception& e) {
        if (e.message() != failure_) {
            failure_ = e.message();
            notices_.add(controlSettings.cutOff.notKeptNotice + "\n" + failure_);
        }
    }
}

} // namespace inspline
