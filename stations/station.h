#pragma once

#include "comm/line_controller.h"

namespace inspline {

// What runs at a plan position. The station table holds one instance per kind of station;
// each owns its measurement and its phase and reaches the line only through the seat it was
// built with.
class Station {
public:
    virtual ~Station() = default;

    // The plan has advanced into the station's position, or a measurement starts over.
    virtual void enter() {}
    // Whether the station reads the board's lines; a station that does not leaves them unread.
    virtual bool readsLines() const { return false; }
    // One complete line of the board; false leaves the rest of the arrival unread.
    virtual bool onLine(const ControllerLine& line) {
        static_cast<void>(line);
        return true;
    }
    // Every line of one arrival has been handed over (also when it completed none).
    virtual void arrivalRead() {}
    // One sequencer tick.
    virtual void tick() {}
    // The board is back after a loss and has been told "I": true when the station carries on
    // in its phase because it has stored its result at this position; false when it must
    // measure again from its entry.
    virtual bool resume() { return false; }
    // Whether the current phase waits for the board's stream of value lines, so that a board
    // that sends nothing for long is lost.
    virtual bool streaming() const { return false; }
};

} // namespace inspline
