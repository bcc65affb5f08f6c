#pragma once

#include "core/operator_notices.h"
#include "db/test_under_way.h"
#include "platform/date_time.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace inspline {

// The test under way, kept on the disk from its booking to its end, and the test that a
// program killed or cut from its power left under way, told to the operator after the next
// start: plate, time and station, in a box captioned "test" from the results timer. Its rows
// stay as they were measured; the vehicle is booked again for a test of its own.
//
// The record lives in the folder whose results journal this program holds, so that a second
// program on the same folder never takes the first one's test for one cut off.
class CutOffTest {
public:
    // Reads what a program that stopped in the middle of a test left in folder.
    explicit CutOffTest(const std::filesystem::path& folder);

    // Before the booking touches a row of the test, and as it starts; a second call for the
    // same test changes nothing.
    void booked(const std::string& plate, const platform::DateTime& time);
    // The booked test has entered position.
    void at(std::int32_t position);
    // The test has run past its end, or the operator closed the program.
    void ended();
    // Every few seconds: shows the notices; once the cut-off test is told, its record goes.
    void tick();
    // The test found cut off at its end text: every result of it was stored or kept, and only
    // its report is missing.
    std::optional<TestUnderWay> endedAtStart() const;
    // Whether a test is booked and has not ended.
    bool underWay() const { return underWay_.has_value(); }
    // The test found cut off anywhere, its rows as the program left them.
    const std::optional<TestUnderWay>& cutOffAtStart() const { return cutOffAtStart_; }

private:
    void keep();
    void forget();

    TestUnderWayFile file_;
    std::optional<TestUnderWay> underWay_;
    std::optional<TestUnderWay> cutOffAtStart_;
    // A record found at start, until the operator was told.
    bool foundAtStart_ = false;
    // The last failure to keep the record, told once.
    std::string failure_;
    OperatorNotices notices_{"test"};
};

// The station of a position of a running test, up to the last brake, in the settings' texts:
// "Service brake, Axle 1".
std::string stationName(std::int32_t position);

} // namespace inspline
