/*
 * Parses the command line into a ProgramCommand and sets up the results database's tables. A
 * report request is tried first, then verify, then a lone version or setup-database switch. An
 * argument not starting with "/" or "-" gives no command, and any other switch throws the usage
 * text.
 */
#include "core/program_command.h"

#include "platform/ascii_case.h"

#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "db/odbc_connection.h"
#include "db/schema_setup.h"
#include "platform/exception.h"
#include "platform/services.h"

#include <fstream>
#include <sstream>

namespace inspline {

namespace {

constexpr const char* usage =
    "usage: inspline [/report PLATE [\"yyyy-mm-dd hh:nn:ss\"] | /version | /setup-database |\n"
    "                 /verify [--line N] [--from TIME] [--to TIME] [--seal HEX]... "
    "[--report FILE]]";

// The switch's name without its "/" or "-", lower-cased; empty when the argument is none.
std::string switchName(const std::string& argument) {
    // "/" alone or "x" gives an empty name; "-Version" gives "version".
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) {
        return {};
    }
    return platform::asciiLower(argument.substr(1));
}

std::string fileText(const std::filesystem::path& path) {
    // Binary mode reads the file without newline translation; a file that cannot be opened throws
    // with its path.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw platform::Exception("cannot read the table definitions " + path.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ProgramCommand programCommandOf(const std::vector<std::string>& arguments) {
    // No arguments gives a default command.
    if (arguments.empty()) {
        return {};
    }
    if (std::optional<ReportRequest> report = reportRequestOf(arguments)) {
        return {ProgramCommand::Kind::report, std::move(report), std::nullopt};
    }
    if (std::optional<VerifyRequest> verify = verifyRequestOf(arguments)) {
        return {ProgramCommand::Kind::verify, std::nullopt, std::move(verify)};
    }
    const std::string name = switchName(arguments[0]);
    // Only a lone switch counts: "/version extra" reaches the usage throw, since its name is not
    // empty.
    if (arguments.size() == 1 && name == "version") {
        return {ProgramCommand::Kind::version, std::nullopt, std::nullopt};
    }
    if (arguments.size() == 1 && name == "setup-database") {
        return {ProgramCommand::Kind::setupDatabase, std::nullopt, std::nullopt};
    }
    if (name.empty()) {
        // As before there were switches: words that are none are not looked at.
        return {};
    }
    throw platform::Exception(usage);
}

// The first returned line names the DBMS and the schema file chosen for it. The lines setUpSchema
// returns follow in its order.
std::vector<std::string> setUpResultsDatabase(const std::filesystem::path& schemaFolder) {
    readRegistrySettings();
    readControlSettings(*platform::services().openSettingsFile(controlSettingsPath()));
    OdbcConnection connection(controlSettings.database.connection);
    // The schema file is chosen by the DBMS name the connection reports.
    const std::string file = schemaFileFor(connection.dbmsName());
    std::vector<std::string> lines{"results database: " + connection.dbmsName() + ", tables of " +
                                   file};
    for (std::string& line : setUpSchema(connection, readSchema(fileText(schemaFolder / file)))) {
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace inspline
