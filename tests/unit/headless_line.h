#pragma once

#include "comm/background_comm_thread.h"
#include "comm/line_controller.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/headless/headless_services.h"
#include "pseudo_terminal.h"
#include "results_database_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace inspline {

// The line headless, with the line controller board on a pseudo-terminal as COM3: what the
// program writes to the board is read back from the terminal; arrivals are handed to the main
// window as its reader would. The services must be installed before and outlive the line.
class HeadlessLine {
public:
    static constexpr std::intptr_t boardPort = 3;

    explicit HeadlessLine(platform::HeadlessServices& services) : services_(services) {
        services.memoryRegistry.writeString("Dorvex", "MEGA128_1", "COM3");
        app = std::make_unique<platform::Application>("inspline");
        createLineForms(*app);
        main = MainForm;
        useEmptyResultsDatabase(resultsFolder_.path());
    }
    ~HeadlessLine() { app.reset(); }
    HeadlessLine(const HeadlessLine&) = delete;
    HeadlessLine& operator=(const HeadlessLine&) = delete;

    void arrive(const std::string& bytes, std::intptr_t port = boardPort) {
        std::vector<std::uint8_t>& pending = main->controller.reader()->rxPending;
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        services_.sendMessage(*main, deviceArrival, 0, port);
    }
    // The next count bytes the program wrote to the board (fewer when they do not come within
    // a second); what came beyond them waits for the next call.
    std::string commands(std::size_t count) {
        if (written_.size() < count) {
            written_ += board.receive(count - written_.size());
        }
        const std::string next = written_.substr(0, count);
        written_.erase(0, next.size());
        return next;
    }
    // Bytes in the receive data that no station has read.
    void unread(const std::string& bytes) {
        const std::int32_t pos = MainForm->lineSession.position;
        MainForm->lineSession.position = noTestPos; // the idle station reads no lines
        std::vector<std::uint8_t> pending(bytes.begin(), bytes.end());
        main->controller.take(pending);
        MainForm->lineSession.position = pos;
    }
    std::string rxText() const {
        return {main->controller.received().begin(), main->controller.received().end()};
    }

    // What the booking does before its first advance.
    void book(std::initializer_list<std::int32_t> stations) {
        MainForm->bookedTest.plan.fill(0);
        for (std::int32_t pos : {startPos, endPos, noTestPos}) {
            MainForm->bookedTest.plan[pos] = 1;
        }
        for (std::int32_t pos : stations) {
            MainForm->bookedTest.plan[pos] = 1;
        }
        MainForm->lineSession.position = bookedPos;
        MainForm->lineSession.ticks = 0;
    }
    // From the booking through the zero query to the first station; the board's replies
    // carry the zeros side slip 123, brakes 20 and 30, weighers 100 and 200.
    void startTest(std::initializer_list<std::int32_t> stations) {
        book(stations);
        advanceStep();
        arrive("S00000000\n");
        arrive("S01230456\n");
        arrive("\n");
        arrive("B00200030\n");
        arrive("\n");
        arrive("X01000200\n");
        arrive("\n");
        ASSERT_EQ(commands(6), "6SSZXI");
    }
    void tick(int times = 1) { platform::HeadlessServices::fire(main->sequencerTimer, times); }

    PortFolder folder;
    PseudoTerminal board{folder, "com3"};
    std::unique_ptr<platform::Application> app;
    TMainForm* main = nullptr;

private:
    platform::HeadlessServices& services_;
    TempDir resultsFolder_;
    std::string written_;
};

} // namespace inspline
