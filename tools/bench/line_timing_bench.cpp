// Timing of the line program on the real backend, with the line controller on the port that
// HKCU\Dorvex names for MEGA128_1 (linesim, see line_timing.sh).
//   line_timing_bench ticks [SECONDS]   the brake calibration view keeps the user-interface
//       thread busy with every arrival for SECONDS (default 60); prints the ticks counted and
//       wall-clock seconds x 100.
//   line_timing_bench zero [RUNS]       runs the zero query RUNS times (default 200), each
//       from the entry of position 0 to the end of the query; the board's transcript holds
//       the times of its replies and of the program's next command.
//   line_timing_bench rollers [RUNS]    enters the service brake of axle 1 and asks for the
//       wheels on the rollers RUNS times (default 500), the entry's "B" included: the board
//       answers each "B" with "BO", on which the program sends "5"; the transcript holds both.
#include "calibration/cal_form.h"
#include "comm/line_controller.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/win32/services.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace inspline {
namespace {

using Clock = std::chrono::steady_clock;

void onUserInterface(const std::function<void()>& call) {
    platform::services().synchronize(call);
}

void ticks(platform::Application& app, int seconds) {
    // The clock catches up on whatever kept the thread busy, start-up and the window's first
    // painting included: measure between two light snapshots of a running loop.
    onUserInterface([] {
        calform->show();
        calform->Button1Click();
    });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Clock::time_point start;
    std::uint32_t startTicks = 0;
    onUserInterface([&] {
        start = Clock::now();
        startTicks = MainForm->lineSession.ticks;
    });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    onUserInterface([&] {
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const std::uint32_t counted = MainForm->lineSession.ticks - startTicks;
        std::printf("ticks %u wall %.3f s expected %.0f deviation %+.3f %%\n", counted, wall,
                    wall * 100, (counted / (wall * 100) - 1) * 100);
        app.terminate();
    });
}

// Each run is a test of the zero query alone: plan 0 and the end.
void zeroQueries(platform::Application& app, int runs) {
    for (int run = 0; run < runs; ++run) {
        onUserInterface([] {
            MainForm->bookedTest.plan.fill(0);
            MainForm->bookedTest.plan[0] = MainForm->bookedTest.plan[endPos] =
                MainForm->bookedTest.plan[noTestPos] = 1;
            MainForm->lineSession.position = -1;
            advanceStep();
        });
        for (bool querying = true; querying;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            onUserInterface([&] { querying = MainForm->lineSession.position == 0; });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    onUserInterface([&] {
        std::printf("zero queries %d\n", runs);
        app.terminate();
    });
}

// A board that never sends "BO" would otherwise hold the run forever.
constexpr auto rollersPatience = std::chrono::seconds(10);

void awaitWheelsOnRollers(int run) {
    const Clock::time_point deadline = Clock::now() + rollersPatience;
    for (bool waiting = true; waiting;) {
        if (Clock::now() > deadline)
            throw platform::Exception("no \"5\" within " + std::to_string(rollersPatience.count()) +
                                      " s of the \"B\" of run " + std::to_string(run + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        onUserInterface(
            [&] { waiting = !MainForm->stations.at(MainForm->lineSession.position).streaming(); });
    }
}

// A test of the service brake of axle 1 alone; each further "B" is an attempt again of the
// run in progress, which the board answers with "BO" once the wheels have settled.
void rollerRuns(platform::Application& app, int runs) {
    onUserInterface([] {
        MainForm->bookedTest.plan.fill(0);
        MainForm->bookedTest.plan[serviceBrakePosOfAxle[0]] = MainForm->bookedTest.plan[endPos] =
            MainForm->bookedTest.plan[noTestPos] = 1;
        MainForm->lineSession.position = serviceBrakePosOfAxle[0] - 1;
        advanceStep();
    });
    awaitWheelsOnRollers(0);
    for (int run = 1; run < runs; ++run) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        onUserInterface([] { reenterStep(); });
        awaitWheelsOnRollers(run);
    }
    onUserInterface([&] {
        std::printf("wheels on the rollers %d\n", runs);
        app.terminate();
    });
}

} // namespace
} // namespace inspline

int main(int argc, char** argv) {
    using namespace inspline;
    const std::string mode = argc > 1 ? argv[1] : "";
    const int fallback = mode == "zero" ? 200 : mode == "rollers" ? 500 : 60;
    const int count = argc > 2 ? std::atoi(argv[2]) : fallback;
    if ((mode != "ticks" && mode != "zero" && mode != "rollers") || count < 1) {
        std::fprintf(stderr,
                     "usage: line_timing_bench ticks [SECONDS] | zero [RUNS] | rollers [RUNS]\n");
        return 2;
    }
    platform::win32::Win32Services backend;
    platform::installServices(&backend);
    platform::Application app("inspline");
    int status = 0;
    app.guard([&] {
        createLineForms(app);
        std::thread driver([&] {
            try {
                if (mode == "ticks")
                    ticks(app, count);
                else if (mode == "zero")
                    zeroQueries(app, count);
                else
                    rollerRuns(app, count);
            } catch (const platform::Exception& error) {
                std::fprintf(stderr, "line_timing_bench: %s\n", error.message().c_str());
                status = 1;
                onUserInterface([&] { app.terminate(); });
            }
        });
        app.run();
        driver.join();
    });
    app.guard([&] { app.destroyForms(); });
    std::fflush(stdout);
    return status;
}
