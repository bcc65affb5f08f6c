#include "stations/result_statements.h"

#include "db/results_database.h"

namespace inspline {

std::string whereVehicleRow(const std::string& plate) {
    return " where \"RegisterNumber\" = " + sqlText(plate) + ";";
}

std::string whereVehicleRowTight(const std::string& plate) {
    return " where \"RegisterNumber\"=" + sqlText(plate) + ";";
}

std::string whereHistoryRow(const platform::DateTime& testTime) {
    return " where \"TestDateTime\" = '" + sqlDateTime(testTime) + "';";
}

} // namespace inspline
