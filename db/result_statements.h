#pragma once

#include "db/station_results.h"

#include <string>
#include <vector>

namespace inspline {

// The statements that store a station's result, in the order they run, each one text: into the
// vehicle's workdata row and, with history, into the test's wastebook row. A statement may
// hold several; every one ends with the clause that selects the test's row.
std::vector<std::string> resultStatements(const SideSlipResult& r, const TestRowKey& row,
                                          bool history);
std::vector<std::string> resultStatements(const WeighingResult& r, const TestRowKey& row,
                                          bool history);
std::vector<std::string> resultStatements(const SuspensionResult& r, const TestRowKey& row,
                                          bool history);
std::vector<std::string> resultStatements(const ServiceBrakeResult& r, const TestRowKey& row,
                                          bool history);
std::vector<std::string> resultStatements(const ParkBrakeResult& r, const TestRowKey& row,
                                          bool history);

// The clauses that select the rows a statement changes; each ends the statement.
// ` where "RegisterNumber" = '<plate>' and "TestDateTime" = '<test time>';`
std::string whereVehicleRow(const TestRowKey& row);
// The same without blanks around "=", as some statements write it.
std::string whereVehicleRowTight(const TestRowKey& row);
// The same with a blank after "=" only, as the park brake's statement writes it.
std::string whereVehicleRowParked(const TestRowKey& row);
// ` where "TestDateTime" = '<test time>' and "RegisterNumber" = '<plate>';`
std::string whereHistoryRow(const TestRowKey& row);

} // namespace inspline
