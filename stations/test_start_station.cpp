/*
 * Runs the zero query with its state and remembered line held by the station, and talks to the
 * board through its seat. onLine keeps the last lettered line of an arrival, and arrivalRead then
 * takes one query step and forgets that line. A reply therefore counts only in the arrival it came
 * in, and a quiet arrival gives the awaiting states nothing to match. Once the query is over, the
 * received data is discarded and the seat advances.
 */
#include "stations/test_start_station.h"

namespace inspline {

namespace {

// The board answers a request after it has switched streams; the pause lets it settle.
constexpr unsigned zeroQuerySettleMs = 100;

// The board needs this long after "6" before it takes the first zero request.
constexpr unsigned startSettleMs = 100;

} // namespace

void TestStartStation::enter() {
    lateParkCheck_.clear();
    seat_.send("6");
    seat_.pause(startSettleMs);
    state_ = 0;
    // A line left from a previous test must not answer this test's first request.
    last_.reset();
    seat_.send("S");
}

bool TestStartStation::onLine(const ControllerLine& line) {
    if (const std::optional<char> letter = line.letter()) {
        const bool digits = line.hasEightDigits();
        last_ = LastLine{*letter, digits, digits ? line.firstNumber() : 0,
                         digits ? line.secondNumber() : 0};
    }
    return true;
}

void TestStartStation::arrivalRead() {
    const bool over = zeroQueryStep();
    last_.reset();
    if (over) {
        seat_.discardReceived();
        seat_.advance();
    }
}

bool TestStartStation::zeroQueryStep() {
    auto replied = [&](char letter) {
        return last_ && last_->letter == letter && last_->eightDigits;
    };
    ZeroReadings& zeros = seat_.zeroReadings();
    switch (state_) {
    case 0:
        seat_.send("S");
        state_ = 3;
        return false;
    case 1:
        seat_.send("Z");
        state_ = 4;
        return false;
    case 2:
        seat_.send("X");
        state_ = 5;
        return false;
    case 3:
        if (replied('S')) {
            zeros.sideSlip = last_->first;
            state_ = 1;
        }
        return false;
    case 4:
        if (replied('B')) {
            zeros.brakeLeft = last_->first;
            zeros.brakeRight = last_->second;
            state_ = 2;
        }
        return false;
    case 5:
        if (replied('X')) {
            zeros.weighLeft = last_->first;
            zeros.weighRight = last_->second;
            state_ = 6;
        }
        return false;
    default:
        seat_.send("I");
        seat_.pause(zeroQuerySettleMs);
        return true;
    }
}

} // namespace inspline
