#include "comm/background_comm_thread.h"
#include "comm/controller_connection.h"
#include "core/lost_ports.h"
#include "core/silent_board.h"
#include "line/session_state.h"
#include "platform/headless/headless_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace inspline {
namespace {

struct NoEvents : ControllerEvents {
    void onControllerData() override {}
    void onControllerLost() override {}
    void onControllerBack() override {}
};

// A board heard late in one test, then a new test whose ticks start again from 0 with the
// board streaming from its first tick: the ticks of the test before are no silence.
TEST(SilentBoard, ANewTestStartsItsQuietSpanAfresh) {
    platform::HeadlessServices services;
    platform::installServices(&services);
    NoEvents events;
    ControllerConnection controller(events);
    std::unique_ptr<TBackgroundCommThread> noLedReader;
    LostPorts ports(controller, noLedReader);
    LineSession session;
    SilentBoard board(ports, session, controller);

    session.ticks = 90000;
    board.heard();
    session.ticks = 0;
    board.testStarted();
    for (session.ticks = 1; session.ticks <= 50; ++session.ticks) {
        ASSERT_TRUE(board.mayStep(true)) << "tick " << session.ticks;
    }
    platform::installServices(nullptr);
}

} // namespace
} // namespace inspline
