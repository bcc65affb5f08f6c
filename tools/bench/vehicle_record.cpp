#include "tools/bench/vehicle_record.h"

#include "db/row_updates.h"
#include "platform/exception.h"

#include <fstream>

namespace inspline {

void VehicleRecord::apply(const std::string& statement) {
    // The history row's statements name it by the test time and the plate the booking stored.
    wastebook.try_emplace("RegisterNumber", plate);
    if (!applyRowUpdates(statement, "workdata", "RegisterNumber", plate, workdata) ||
        !applyRowUpdates(statement, "wastebook", "TestDateTime", testTime, wastebook)) {
        untold.push_back(statement);
    }
}

namespace {

void writeRow(std::ofstream& out, const char* table, const DbRow& row) {
    for (const auto& [column, value] : row) {
        const std::string& text = value.value_or(std::string());
        if (text.find_first_of("\t\r\n") != std::string::npos) {
            throw platform::Exception(std::string(table) + " " + column +
                                      ": a value with a tab or a line break");
        }
        out << table << '\t' << column << '\t' << text << '\n';
    }
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
        parts.push_back(line.substr(from, tab - from));
    }
    parts.push_back(line.substr(from));
    return parts;
}

} // namespace

void writeVehicleRecords(const std::filesystem::path& path,
                         const std::vector<VehicleRecord>& vehicles) {
    std::ofstream out(path, std::ios::binary);
    for (const VehicleRecord& v : vehicles) {
        out << "vehicle\t" << v.plate << '\t' << v.testTime << '\n';
        writeRow(out, "workdata", v.workdata);
        writeRow(out, "wastebook", v.wastebook);
    }
    out.close();
    if (!out) {
        throw platform::Exception("cannot write " + path.string());
    }
}

std::vector<VehicleRecord> readVehicleRecords(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw platform::Exception("cannot read " + path.string());
    }
    std::vector<VehicleRecord> vehicles;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::vector<std::string> f = fields(line);
        const bool known = f.size() == 3 && (f[0] == "vehicle" || !vehicles.empty());
        if (!known) {
            throw platform::Exception(path.string() + ":" + std::to_string(number) +
                                      ": not a vehicle record line");
        }
        if (f[0] == "vehicle") {
            vehicles.push_back({f[1], f[2], {}, {}, {}});
        } else if (f[0] == "workdata") {
            vehicles.back().workdata[f[1]] = f[2];
        } else if (f[0] == "wastebook") {
            vehicles.back().wastebook[f[1]] = f[2];
        } else {
            throw platform::Exception(path.string() + ":" + std::to_string(number) +
                                      ": no such table " + f[0]);
        }
    }
    return vehicles;
}

} // namespace inspline
