#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace inspline {

// One vehicle a load line inspected: its plate and the test time the booking stamped on its
// rows.
struct VehicleRecord {
    std::string plate;
    std::string testTime;
};

// A line's vehicles as a file of tab-separated lines, "vehicle", plate, test time; throws
// platform::Exception when the file cannot be written.
void writeVehicleRecords(const std::filesystem::path& path,
                         const std::vector<VehicleRecord>& vehicles);

} // namespace inspline
