#pragma once

#include "config/control_settings.h"
#include "db/odbc_connection.h"
#include "db/results_database.h"
#include "platform/headless/headless_services.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace inspline {

enum class Server { SQLite, PostgreSQL };

inline std::string serverName(const ::testing::TestParamInfo<Server>& info) {
    return info.param == Server::SQLite ? "SQLite" : "PostgreSQL";
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The statements of a DDL file without its comment lines, which the SQLite driver would take
// for further statements.
inline std::string ddlStatements(const std::string& path) {
    std::ifstream in(path);
    std::string statements;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("--", 0) != 0) {
            statements += line + '\n';
        }
    }
    return statements;
}

// For a line whose test does not look at the database: its results go into an empty database
// with the program's tables in folder, not into the default data source, which is the user's.
// Set after the main window has read its settings.
inline void useEmptyResultsDatabase(const std::filesystem::path& folder) {
    controlSettings.database.connection =
        "Driver=SQLite3;Database=" + (folder / "results.db").string();
    closeResultsDatabase();
    OdbcConnection(controlSettings.database.connection)
        .execute(ddlStatements(INSPLINE_SOURCE_DIR "/db/schema/sqlite.sql"));
}

// A results database with the four tables and nothing in them: a fresh SQLite file, or the
// database of the PostgreSQL server that the test command started. database.connection points
// at it.
class ResultsDatabaseTest : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override {
        platform::installServices(&services);
        setControlSettingsDefaults();
        controlSettings.charsets.input = 0;
        std::string schema;
        if (GetParam() == Server::SQLite) {
            controlSettings.database.connection =
                "Driver=SQLite3;Database=" + (dir.path() / "testdata.db").string();
            schema = ddlStatements(INSPLINE_SOURCE_DIR "/db/schema/sqlite.sql");
        } else {
            const char* server = std::getenv("INSPLINE_PG_DIR");
            const std::string serverDir = server != nullptr ? server : "";
            controlSettings.database.connection = fileText(serverDir + "/connection.txt");
            if (controlSettings.database.connection.empty()) {
                const std::string reason = fileText(serverDir + "/skip.txt");
                GTEST_SKIP() << (reason.empty() ? "no PostgreSQL server was started for the tests"
                                                : reason);
            }
            controlSettings.database.connection.erase(
                controlSettings.database.connection.find_last_not_of("\r\n") + 1);
            schema = "drop table if exists vehicledata, vehiclemodel, workdata, wastebook, "
                     "sealbook;" +
                     ddlStatements(INSPLINE_SOURCE_DIR "/db/schema/postgresql.sql");
        }
        closeResultsDatabase();
        raw().execute(schema);
    }

    void TearDown() override {
        closeResultsDatabase();
        raw_.reset();
        platform::installServices(nullptr);
    }

    // A connection of the test's own, around the program's code page conversions.
    OdbcConnection& raw() {
        if (!raw_) {
            raw_ = std::make_unique<OdbcConnection>(controlSettings.database.connection);
        }
        return *raw_;
    }

    std::size_t rowCount(const std::string& table) {
        return raw().query("select * from " + table, {}, 1000).size();
    }

    platform::HeadlessServices services;
    TempDir dir;

private:
    std::unique_ptr<OdbcConnection> raw_;
};

} // namespace inspline
