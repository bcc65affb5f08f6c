// Lines per second that the line controller's arrival path handles on one core: a stream of
// value lines as the board sends it at full rate, appended per arrival and handled by
// the line controller events at the brake calibration view, the side-slip view and the zero query.
// Usage: controller_bench [Google Benchmark options]
#include "comm/line_controller.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/headless/headless_services.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace inspline {
namespace {

struct Line {
    Line() {
        platform::installServices(&services);
        app = std::make_unique<platform::Application>("inspline");
        createLineForms(*app);
    }
    platform::HeadlessServices services;
    std::unique_ptr<platform::Application> app;
};

Line& line() {
    static Line* instance = new Line;
    return *instance;
}

// One arrival: the lines the board sends in one 10 ms poll of the reader and more, each a
// letter, eight digits and the line feed, with two noise bytes in front of every fourth.
std::vector<std::uint8_t> arrival(char letter, int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%s%c%04d%04d\n", i % 4 == 0 ? "xx" : "", letter,
                      1000 + i % 97, 2000 + i % 89);
        text += buffer;
    }
    return {text.begin(), text.end()};
}

// The zero query up to its last request: waiting for an 'X' reply that never comes.
void awaitWeigherZeros(TMainForm& main) {
    MainForm->lineSession.position = startPos;
    main.stations.at(startPos).enter();
    for (const std::string reply : {"\n", "S01230456\n", "\n", "B00200030\n", "\n"}) {
        std::vector<std::uint8_t> pending(reply.begin(), reply.end());
        main.controller.take(pending);
    }
}

void handleArrivals(benchmark::State& state, std::int32_t pos, char letter) {
    Line& l = line();
    TMainForm& main = *MainForm;
    const int lines = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> bytes = arrival(letter, lines);
    std::vector<std::uint8_t> pending;
    main.controller.empty();
    if (pos == startPos) {
        awaitWeigherZeros(main);
    }
    for (auto _ : state) {
        MainForm->lineSession.position = pos;
        pending = bytes;
        main.controller.take(pending);
        l.services.drawnTexts.clear();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BrakeView(benchmark::State& state) {
    handleArrivals(state, brakeViewPos, 'Z');
}
void SideSlipView(benchmark::State& state) {
    handleArrivals(state, sideSlipViewPos, 'S');
}
void ZeroQuery(benchmark::State& state) {
    handleArrivals(state, startPos, 'S');
}

BENCHMARK(BrakeView)->Arg(1)->Arg(8)->Arg(512);
BENCHMARK(SideSlipView)->Arg(1)->Arg(8)->Arg(512);
BENCHMARK(ZeroQuery)->Arg(1)->Arg(8)->Arg(512);

} // namespace
} // namespace inspline

BENCHMARK_MAIN();
