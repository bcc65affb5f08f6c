/*
 * Writes a line's vehicles as text records of "vehicle", plate and test time; the stream is
 * checked only after close, so a failed final flush also throws.
 */
#include "tools/bench/vehicle_record.h"

#include "platform/exception.h"

#include <fstream>

namespace inspline {

void writeVehicleRecords(const std::filesystem::path& path,
                         const std::vector<VehicleRecord>& vehicles) {
    std::ofstream out(path, std::ios::binary);
    for (const VehicleRecord& v : vehicles) {
        out << "vehicle\t" << v.plate << '\t' << v.testTime << '\n';
    }
    out.close();
    if (!out) {
        throw platform::Exception("cannot write " + path.string());
    }
}

} // namespace inspline
