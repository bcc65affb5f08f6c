#include "stations/result_statements.h"

#include "db/results_database.h"

namespace inspline {

std::string whereVehicleRow(const std::string& plate) {
    return " where \"RegisterNumber\" = " + sqlText(plate) + ";";
}

std::string whereVehicleRowTight(const std::string& plate) {
    return " where \"RegisterNumber\"=" + sqlText(plate) + ";";
}

std::string whereHistoryRow(const HistoryRow& row) {
    return " where \"TestDateTime\" = '" + sqlDateTime(row.testTime) +
           "' and \"RegisterNumber\" = " + sqlText(row.plate) + ";";
}

} // namespace inspline
