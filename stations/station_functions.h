#pragma once

namespace inspline {

// A station not yet made an object: its entry when the plan advances into it, its handling of the
// line controller's complete lines, and its step on every sequencer tick. Each may be absent.
struct StationFunctions {
    void (*enter)() = nullptr;
    void (*lines)() = nullptr;
    void (*tick)() = nullptr;
    // The board is back after a loss, and has been told "I": true when the station carries on
    // in its phase because it has stored its result at this position; false (or absent) when it
    // must measure again from its entry.
    bool (*resume)() = nullptr;
    // Whether the current phase waits for the board's stream of value lines, so that a board
    // that sends nothing for long is lost; absent: never.
    bool (*streaming)() = nullptr;
};

} // namespace inspline
