#include "stations/result_statements.h"

#include "booking/vehicle_lookup.h"
#include "core/session_state.h"
#include "db/results_database.h"

std::string whereVehicleRow() {
    return " where \"RegisterNumber\" = " + sqlText(plateNumber) + ";";
}

std::string whereVehicleRowTight() {
    return " where \"RegisterNumber\"=" + sqlText(plateNumber) + ";";
}

std::string whereHistoryRow() {
    return " where \"TestDateTime\" = '" + sqlDateTime(testDateTime) + "';";
}
