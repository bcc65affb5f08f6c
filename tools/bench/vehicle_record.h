#pragma once

#include "db/db_row.h"

#include <filesystem>
#include <string>
#include <vector>

namespace inspline {

// One vehicle a load line inspected: its plate, the test time the booking stamped on its
// rows, and the rows as its own result statements set them, each statement applied to the
// row it names (workdata by the plate, wastebook by the test time and the plate).
struct VehicleRecord {
    std::string plate;
    std::string testTime;
    DbRow workdata;
    DbRow wastebook;
    // Result statements whose form the rows could not be told from.
    std::vector<std::string> untold;

    // Applies one result statement of this vehicle's test.
    void apply(const std::string& statement);
};

// A line's vehicles as a file of tab-separated lines, "vehicle", plate, test time, then
// "workdata" or "wastebook", column, value for each value set; throws platform::Exception when
// the file cannot be written or read, or holds a value with a tab or a line break.
void writeVehicleRecords(const std::filesystem::path& path,
                         const std::vector<VehicleRecord>& vehicles);
std::vector<VehicleRecord> readVehicleRecords(const std::filesystem::path& path);

} // namespace inspline
