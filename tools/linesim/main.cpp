/*
 * The entry point parses the options, then either prints the scenario's registry values or runs
 * the simulation. A run always creates an LedScreen and may add a Board that plays a scenario or a
 * day, each of them optionally linked into a Wine prefix through a PortLink. serve then drives the
 * devices until a deadline or a stop signal, and the summaries are printed at the end. The exit
 * code is 0, 1 when fewer frames than expected arrived, or 2 when any exception was reported.
 */
#include "tools/linesim/board.h"
#include "tools/linesim/day.h"
#include "tools/linesim/led_screen.h"
#include "tools/linesim/options.h"
#include "tools/linesim/port_link.h"
#include "tools/linesim/registry_values.h"
#include "tools/linesim/rig.h"
#include "tools/linesim/stop_signals.h"

#include <exception>
#include <iostream>
#include <memory>
#include <vector>

namespace {

using namespace linesim;

void printRegistryValues(const Scenario& scenario) {
    for (const auto& [name, value] : registryValues(scenario))
        std::cout << name << ' ' << value << '\n';
    std::cout.flush();
}

int run(const Options& options) {
    if (options.registry) {
        // parseOptions rejects --registry without --scenario or with --day, so the scenario is
        // always set here.
        printRegistryValues(loadScenario(*options.scenario));
        return 0;
    }
    // A day that cannot be played stops linesim before any port is opened.
    std::vector<DayVehicle> day;
    if (options.day)
        day = loadDay(*options.day);
    const Clock::time_point start = Clock::now();
    StopSignals stopSignals;
    LedScreen screen(
        LedScreenSettings{options.geometry, options.out, options.timestamps, options.scale,
                          std::chrono::milliseconds(options.idleMilliseconds), options.frames});
    std::unique_ptr<PortLink> link;
    if (options.ledPort)
        link = std::make_unique<PortLink>(*options.prefix, *options.ledPort, screen.slavePath());
    std::cout << "led " << screen.slavePath();
    if (link)
        std::cout << " " << link->path().string();
    std::cout << std::endl;
    std::unique_ptr<Board> board;
    std::unique_ptr<PortLink> boardLink;
    // An unplugged port takes its name along, as a USB adapter's does; plugged in again it
    // has it back.
    const auto plugged = [&](const std::string& slavePath) {
        boardLink.reset();
        if (slavePath.empty()) {
            std::cout << "board unplugged" << std::endl;
            return;
        }
        if (options.boardPort)
            boardLink = std::make_unique<PortLink>(*options.prefix, *options.boardPort, slavePath);
        std::cout << "board " << slavePath;
        if (boardLink)
            std::cout << " " << boardLink->path().string();
        std::cout << std::endl;
    };
    if (options.scenario) {
        board = std::make_unique<Board>(
            BoardSettings{loadScenario(*options.scenario), options.transcript, plugged, {}});
        // Announces, and links when asked, the board's first terminal.
        plugged(board->slavePath());
    } else if (!day.empty()) {
        board = std::make_unique<Board>(
            BoardSettings{Scenario{}, options.transcript, plugged, std::move(day)});
        plugged(board->slavePath());
    }

    std::optional<Clock::time_point> deadline;
    if (options.seconds)
        deadline = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(*options.seconds));
    std::vector<Device*> devices{&screen};
    if (board)
        devices.push_back(board.get());
    serve(devices, deadline, stopSignals.fd());

    std::cout << screen.summary() << std::endl;
    if (board)
        std::cout << board->summary() << std::endl;
    // Without --expect-frames this always returns 0.
    return options.expectFrames && screen.frames() < *options.expectFrames ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // argv[0], the program name, is skipped.
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        const Options options = parseOptions(arguments);
        if (options.help) {
            std::cout << usageText();
            return 0;
        }
        return run(options);
    } catch (const UsageError& error) {
        std::cerr << "linesim: " << error.what() << " (see linesim --help)\n";
    } catch (const std::exception& error) {
        std::cerr << "linesim: " << error.what() << "\n";
    }
    // Reached only after an exception has been reported on stderr.
    return 2;
}
