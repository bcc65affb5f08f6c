// sealed_tests_bench CONNECTION SCHEMA TESTS
// Stores TESTS sealed tests of one line, each with the curves of a two-axle car (brake curves
// of 700 values, suspension curves of 5460) in its workdata and wastebook rows, into the empty
// database of the connection, made with the tables of the DDL file SCHEMA. What /verify then
// reads of it is measured by verify_seals_bench.sh.
#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "db/test_seal.h"
#include "platform/headless/headless_services.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The statements of a DDL file without its comment lines, which the SQLite driver would take for
// further statements.
std::string ddlStatements(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw inspline::DbError(inspline::DbErrorKind::rejected, path + ": cannot be read");
    }
    std::string statements;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("--", 0) != 0) {
            statements += line + '\n';
        }
    }
    return statements;
}

// A curve of count values as the stations store it: numbers with a blank after each.
std::string curve(int count, int seed) {
    std::string values;
    for (int i = 0; i < count; ++i) {
        values += std::to_string((i * 37 + seed * 11) % 4000 + 100) + ' ';
    }
    return values;
}

std::string testTime(int test) {
    const int minutes = test * 5;
    char text[32];
    std::snprintf(text, sizeof text, "2026-%02d-%02d %02d:%02d:00",
                  1 + minutes / (28 * 24 * 60) % 12, 1 + minutes / (24 * 60) % 28,
                  minutes / 60 % 24, minutes % 60);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: sealed_tests_bench CONNECTION SCHEMA TESTS\n";
        return 2;
    }
    platform::HeadlessServices services;
    platform::installServices(&services);
    const int tests = std::atoi(argv[3]);
    try {
        inspline::OdbcConnection connection(argv[1]);
        connection.execute(ddlStatements(argv[2]));
        std::string columns = "\"SideSlip1\", \"BFLAx1\", \"BFRAx1\", \"BFLAx2\", \"BFRAx2\"";
        std::string values = "2.5, 3100, 2900, 2100, 2050";
        for (const char* side : {"BFL", "BFR"}) {
            for (int axle = 1; axle <= 2; ++axle) {
                columns += std::string(", \"") + side + "SerialAx" + std::to_string(axle) + "\"";
                values += ", '" + curve(700, axle) + "'";
            }
        }
        for (const char* side : {"L", "R"}) {
            for (int axle = 1; axle <= 2; ++axle) {
                columns += std::string(", \"SuspSer") + side + std::to_string(axle) + "\"";
                values += ", '" + curve(5460, axle + 2) + "'";
            }
        }
        for (int test = 0; test < tests; ++test) {
            const std::string plate = "B-K " + std::to_string(1000 + test);
            const std::string time = testTime(test);
            connection.execute("insert into workdata (\"RegisterNumber\", \"TestDateTime\", "
                               "\"RepeatTimes\", " +
                               columns + ") values ('" + plate + "', '" + time + "', 1, " + values +
                               ")");
            connection.execute("insert into wastebook (\"RegisterNumber\", \"TestDateTime\", " +
                               columns + ") values ('" + plate + "', '" + time + "', " + values +
                               ")");
            inspline::sealTest(connection, {1, plate, time});
        }
    } catch (const inspline::DbError& e) {
        std::cerr << "sealed_tests_bench: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
