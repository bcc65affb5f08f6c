#pragma once

#include "db/odbc_connection.h"
#include "tools/bench/vehicle_record.h"

#include <string>
#include <vector>

namespace inspline {

// What the check of the stored rows found.
struct StoredRowsFindings {
    std::size_t vehicles = 0;
    std::size_t values = 0; // stored values compared
    // What was lost: a vehicle's row missing, a column its line stores left empty.
    std::vector<std::string> notWhole;
    // What is not the vehicle's own: a row holding values another vehicle's statements set, a
    // further row of the plate, a row of no vehicle.
    std::vector<std::string> notOwn;
};

// Checks every workdata and wastebook row against the vehicles of the lines (one list per
// line): each vehicle has its one workdata row and its one history row of the booking's test
// time, each holds every column its line's stations store, and each value is the one the
// vehicle's own result statements set; a row of no vehicle is a problem too.
StoredRowsFindings checkStoredRows(OdbcConnection& db,
                                   const std::vector<std::vector<VehicleRecord>>& lines);

} // namespace inspline
