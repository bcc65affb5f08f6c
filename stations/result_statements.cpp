/*
 * Builds the where clauses that end result statements, each with its closing semicolon; the
 * vehicle-row variants differ only in the blanks written around the "=" before the test time.
 */
#include "stations/result_statements.h"

#include "db/results_database.h"
#include "line/booked_test.h"

namespace inspline {

namespace {

std::string bookedTestTime(const char* equals) {
    // The booked test's time goes in as sqlDateTime text between single quotes, so equals changes
    // only the spacing.
    return std::string(" and \"TestDateTime\"") + equals + "'" + sqlDateTime(bookedTest.testTime) +
           "';";
}

} // namespace

std::string whereVehicleRow(const std::string& plate) {
    return " where \"RegisterNumber\" = " + sqlText(plate) + bookedTestTime(" = ");
}

std::string whereVehicleRowTight(const std::string& plate) {
    return " where \"RegisterNumber\"=" + sqlText(plate) + bookedTestTime("=");
}

std::string whereVehicleRowParked(const std::string& plate) {
    return " where \"RegisterNumber\"= " + sqlText(plate) + bookedTestTime("= ");
}

std::string whereHistoryRow(const HistoryRow& row) {
    return " where \"TestDateTime\" = '" + sqlDateTime(row.testTime) +
           "' and \"RegisterNumber\" = " + sqlText(row.plate) + ";";
}

} // namespace inspline
