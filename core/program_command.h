#pragma once

#include "report/report_command.h"
#include "report/seal_verification.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

// What the program was started to do: run the line (no switch), or one of its switches,
// which end the program when done. A switch is taken in any case, with "-" for "/".
struct ProgramCommand {
    enum class Kind { runLine, report, version, setupDatabase, verify };
    Kind kind = Kind::runLine;
    // For Kind::report.
    std::optional<ReportRequest> report;
    // For Kind::verify.
    std::optional<VerifyRequest> verify;
};

// The command of the program's arguments (without the program's name, UTF-8). Throws
// platform::Exception with the usage of the switch, or of them all, when the arguments are
// not one of them; arguments that are no switch run the line.
ProgramCommand programCommandOf(const std::vector<std::string>& arguments);

// What /setup-database does: reads the settings as the program does at its start, connects
// to the results database of database.connection and makes the tables of the server's DDL
// file in schemaFolder that it lacks. Returns the lines to print: the server, then one a table
// or index. Throws platform::Exception (DbError for the database) when it cannot connect, or
// the database holds tables of another kind.
std::vector<std::string> setUpResultsDatabase(const std::filesystem::path& schemaFolder);

} // namespace inspline
