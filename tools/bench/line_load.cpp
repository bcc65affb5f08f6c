// One line of the load test, or the check of the rows the lines stored.
// Usage:
//   line_load run LINE VEHICLES SCENARIO FOLDER [--outage]
//     inspects VEHICLES vehicles on line LINE (plates L<LINE>-0001...) with the scenario's
//     board; FOLDER holds control.ini, whose [database] connection names the server, and gets
//     vehicles.tsv (what each vehicle's statements set) and statement-ms.txt (the server's time
//     of each result statement, milliseconds). --outage: the server may go away meanwhile.
//     Exits 1, once the records are written, when a box opened that should not have or the
//     line could not go on.
//   line_load check CONNECTION FOLDER...
//     checks every workdata and wastebook row against the vehicles of the lines' folders.
#include "config/control_settings.h"
#include "db/odbc_connection.h"
#include "platform/exception.h"
#include "tools/bench/load_line.h"
#include "tools/bench/statement_taps.h"
#include "tools/bench/stored_rows_check.h"
#include "tools/bench/vehicle_record.h"
#include "tools/linesim/scenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace inspline {
namespace {

constexpr std::size_t problemsShown = 12;

int usage() {
    std::cerr << "usage: line_load run LINE VEHICLES SCENARIO FOLDER [--outage]\n"
                 "       line_load check CONNECTION FOLDER...\n";
    return 2;
}

int runLine(int argc, char** argv) {
    if (argc < 6 || argc > 7 || (argc == 7 && std::string(argv[6]) != "--outage")) {
        return usage();
    }
    LoadLineSettings settings;
    settings.line = std::atoi(argv[2]);
    settings.vehicles = std::atoi(argv[3]);
    if (settings.line < 1 || settings.line > 99 || settings.vehicles < 1 ||
        settings.vehicles > 9999) {
        std::cerr << "line_load: LINE must be 1 to 99, VEHICLES 1 to 9999\n";
        return 2;
    }
    settings.scenario = linesim::loadScenario(argv[4]);
    settings.folder = std::filesystem::absolute(argv[5]);
    settings.outageExpected = argc == 7;
    LoadLine line(settings);
    // A line that cannot go on still leaves the records of its vehicles, for the check to
    // show what was lost.
    std::string stopped;
    try {
        line.run();
    } catch (const platform::Exception& e) {
        stopped = e.message();
    }
    writeVehicleRecords(settings.folder / "vehicles.tsv", line.vehicles());
    std::ofstream times(settings.folder / "statement-ms.txt");
    for (const double ms : statementTaps().serverMilliseconds) {
        times << ms << '\n';
    }
    times.close();
    if (!times) {
        throw platform::Exception("cannot write statement-ms.txt");
    }
    std::cout << "line " << settings.line << ": " << line.vehicles().size() << " vehicles, "
              << statementTaps().serverMilliseconds.size() << " result statements, "
              << line.refusedBookings() << " bookings refused, " << line.boxes() << " boxes"
              << std::endl;
    for (const std::string& box : line.unexpectedBoxes()) {
        std::cout << "line " << settings.line << ": unexpected " << box << std::endl;
    }
    if (!stopped.empty()) {
        std::cout << "line " << settings.line << ": stopped: " << stopped << std::endl;
    }
    return line.unexpectedBoxes().empty() && stopped.empty() ? 0 : 1;
}

void report(const char* passed, const char* failed, const std::vector<std::string>& problems) {
    if (problems.empty()) {
        std::printf("check: %s\n", passed);
        return;
    }
    std::printf("check: %s: %zu problems\n", failed, problems.size());
    for (std::size_t i = 0; i < problems.size() && i < problemsShown; ++i) {
        std::printf("check:   %s\n", problems[i].c_str());
    }
    if (problems.size() > problemsShown) {
        std::printf("check:   ...\n");
    }
}

int check(int argc, char** argv) {
    if (argc < 4) {
        return usage();
    }
    std::vector<std::vector<VehicleRecord>> lines;
    for (int i = 3; i < argc; ++i) {
        lines.push_back(readVehicleRecords(std::filesystem::path(argv[i]) / "vehicles.tsv"));
    }
    OdbcConnection db(argv[2]);
    const StoredRowsFindings findings = checkStoredRows(db, lines);
    std::printf("check: %zu vehicles of %zu lines, %zu stored values compared\n", findings.vehicles,
                lines.size(), findings.values);
    report("whole: every vehicle's workdata and wastebook rows are there, every column its "
           "line's stations store filled",
           "not whole", findings.notWhole);
    report("own: every row and value is its own vehicle's", "not its own vehicle's",
           findings.notOwn);
    return findings.notWhole.empty() && findings.notOwn.empty() ? 0 : 1;
}

} // namespace
} // namespace inspline

int main(int argc, char** argv) {
    using namespace inspline;
    if (argc < 2) {
        return usage();
    }
    const std::string mode = argv[1];
    try {
        if (mode == "run") {
            return runLine(argc, argv);
        }
        if (mode == "check") {
            return check(argc, argv);
        }
        return usage();
    } catch (const platform::Exception& e) {
        std::cerr << "line_load: " << e.message() << '\n';
    } catch (const linesim::ScenarioError& e) {
        std::cerr << "line_load: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "line_load: " << e.what() << '\n';
    }
    return 1;
}
