#pragma once

#include "comm/controller_connection.h"
#include "core/lost_ports.h"

#include "line/session_state.h"

#include <cstdint>
#include <optional>

namespace inspline {

// The line controller board with its port open but sending nothing (its power or its cable
// lost) while the current station's phase waits for its stream of value lines. A short silence
// holds the station's step, so that no phase times out into a result over it; a silence of
// silentBoardSeconds, with the reader finding nothing at its next look at the port, makes the
// board lost, as a lost port does: the operator is told, no station steps, and the board is
// asked for its zero readings every 2 s, which a board answers at any moment; the first bytes
// it sends bring it back.
class SilentBoard {
public:
    static constexpr std::uint32_t silentBoardSeconds = 3;

    SilentBoard(LostPorts& ports, const LineSession& session, ControllerConnection& controller)
        : ports_(ports), session_(session), controller_(controller) {}

    // On every sequencer tick, after it is counted: whether the station, whose phase waits for
    // the board's stream or not, may step.
    bool mayStep(bool streaming);
    // Bytes have come from the board within a test.
    void heard();
    // A test starts, its ticks counted from 0 again: the quiet span starts with it.
    void testStarted();

private:
    // Whether the reader, looking at the port since the quiet span reached its limit, has
    // found nothing of the board's.
    bool readerFoundNothing();
    void quietFrom(std::uint32_t tick);

    LostPorts& ports_;
    const LineSession& session_;
    ControllerConnection& controller_;
    std::uint32_t lastHeardTick_ = 0;
    bool silent_ = false;
    // The reader's count of looks when the quiet span reached its limit.
    std::optional<std::uint64_t> looksAtLimit_;
};

} // namespace inspline
