// One line of the load test.
// Usage: line_load LINE VEHICLES FOLDER [--outage]
//   inspects VEHICLES vehicles on line LINE (plates L<LINE>-0001...), each with the board of
//   its scenario FOLDER/scenarios/PLATE.ini; FOLDER holds control.ini, whose [database]
//   connection names the server, and gets vehicles.tsv (each vehicle's plate and test time),
//   transcripts/PLATE.txt (each board's transcript) and taps.tsv (the times of the line's
//   database work, see statement_taps.h: a kind and milliseconds a line). --outage: the server
//   may go away meanwhile. Exits 1, once the records are written, when a box opened that
//   should not have or the line could not go on.
#include "platform/exception.h"
#include "tools/bench/load_line.h"
#include "tools/bench/statement_taps.h"
#include "tools/bench/vehicle_record.h"
#include "tools/linesim/scenario.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace inspline {
namespace {

int usage() {
    std::cerr << "usage: line_load LINE VEHICLES FOLDER [--outage]\n";
    return 2;
}

void writeTaps(const std::filesystem::path& path) {
    StatementTaps& taps = statementTaps();
    const std::lock_guard lock(taps.mutex);
    std::ofstream out(path);
    const auto list = [&out](const char* kind, const std::vector<double>& ms) {
        for (const double one : ms) {
            out << kind << '\t' << one << '\n';
        }
    };
    list("written", taps.written);
    list("failed", taps.failed);
    list("reconnect", taps.reconnected);
    list("result", taps.results);
    out << "reconnectsfailed\t" << taps.reconnectsFailed << '\n';
    out.close();
    if (!out) {
        throw platform::Exception("cannot write " + path.string());
    }
}

int runLine(int argc, char** argv) {
    if (argc < 4 || argc > 5 || (argc == 5 && std::string(argv[4]) != "--outage")) {
        return usage();
    }
    LoadLineSettings settings;
    settings.line = std::atoi(argv[1]);
    settings.vehicles = std::atoi(argv[2]);
    if (settings.line < 1 || settings.line > 99 || settings.vehicles < 1 ||
        settings.vehicles > 9999) {
        std::cerr << "line_load: LINE must be 1 to 99, VEHICLES 1 to 9999\n";
        return 2;
    }
    settings.folder = std::filesystem::absolute(argv[3]);
    settings.outageExpected = argc == 5;
    LoadLine line(settings);
    // A line that cannot go on still leaves the records of its vehicles, for the check to
    // show what was lost.
    std::string stopped;
    try {
        line.run();
    } catch (const platform::Exception& e) {
        stopped = e.message();
    } catch (const linesim::ScenarioError& e) {
        stopped = e.what();
    }
    writeVehicleRecords(settings.folder / "vehicles.tsv", line.vehicles());
    writeTaps(settings.folder / "taps.tsv");
    std::cout << "line " << settings.line << ": " << line.vehicles().size() << " vehicles, "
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

} // namespace
} // namespace inspline

int main(int argc, char** argv) {
    try {
        return inspline::runLine(argc, argv);
    } catch (const platform::Exception& e) {
        std::cerr << "line_load: " << e.message() << '\n';
    } catch (const linesim::ScenarioError& e) {
        std::cerr << "line_load: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "line_load: " << e.what() << '\n';
    }
    return 1;
}
