#include "core/silent_board.h"

#include "comm/background_comm_thread.h"
#include "config/registry_settings.h"
#include "line/session_state.h"
#include "stations/station_table.h"

#include <algorithm>

namespace inspline {

namespace {

// A board streams a line every 10 to 20 ms; half a second without one is no gap of the line.
constexpr double stallSeconds = 0.5;

// At least one tick, whatever the heartbeat.
std::uint32_t ticksOf(double seconds) {
    return std::max<std::uint32_t>(static_cast<std::uint32_t>(seconds * registrySettings.heartbeat),
                                   1);
}

} // namespace

bool SilentBoard::mayStep(bool streaming) {
    if (silent_) {
        const std::uint32_t reask = ticksOf(static_cast<double>(reopenInterval.count()) / 1000);
        if (session_.ticks - lastHeardTick_ >= reask) {
            quietFrom(session_.ticks);
            controller_.send("S");
        }
        return false;
    }
    if (controller_.away() || !streaming) {
        quietFrom(session_.ticks);
        return true;
    }
    const std::uint32_t quiet = session_.ticks - lastHeardTick_;
    if (quiet >= ticksOf(silentBoardSeconds)) {
        if (readerFoundNothing()) {
            silent_ = true;
            quietFrom(session_.ticks);
            ports_.boardSilent();
        }
        return false;
    }
    return quiet <= ticksOf(stallSeconds);
}

// The sequencer's timer, held up with the whole program, runs the ticks it owes back to back
// before the reader has read what the board sent meanwhile, or while what it read waits for
// the hand-over behind those ticks: their count alone is no silence. It is one once the reader
// has taken a whole look at the port after the limit and found nothing.
bool SilentBoard::readerFoundNothing() {
    const TBackgroundCommThread* reader = controller_.reader();
    if (reader == nullptr || reader->suspended()) {
        return true;
    }
    // Counted before the inbox is asked: a look that found bytes has queued them by then.
    const std::uint64_t looks = reader->looks();
    if (reader->handOverWaiting()) {
        return false;
    }
    if (!looksAtLimit_) {
        looksAtLimit_ = looks;
        return false;
    }
    // The look under way at the limit may have read the port before it.
    return looks >= *looksAtLimit_ + 2;
}

void SilentBoard::quietFrom(std::uint32_t tick) {
    lastHeardTick_ = tick;
    looksAtLimit_.reset();
}

void SilentBoard::testStarted() {
    quietFrom(session_.ticks);
}

void SilentBoard::heard() {
    quietFrom(session_.ticks);
    if (silent_) {
        silent_ = false;
        ports_.boardHeard();
    }
}

} // namespace inspline
