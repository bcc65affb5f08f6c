#pragma once

#include <cstdint>
#include <string>

namespace inspline {

// One stored scale factor, as inspection authorities ask to see it.
struct CalibrationRecord {
    std::string factorName; // the registry value written, e.g. "BScaleL"
    std::int32_t zeroRaw = 0;
    std::int32_t loadRaw = 0;
    std::int32_t reference = 0;
    std::int32_t oldFactor = 0;
    std::int32_t newFactor = 0;
};

// The log beside control.ini; it is only ever appended to.
std::string calibrationLogPath();

// Appends one line with the local date and time. Throws platform::Exception naming the file
// when it cannot be written.
void appendCalibrationRecord(const CalibrationRecord& record);

} // namespace inspline
