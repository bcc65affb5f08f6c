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
            lastHeardTick_ = session_.ticks;
            controller_.send("S");
        }
        return false;
    }
    if (controller_.away() || !streaming) {
        lastHeardTick_ = session_.ticks;
        return true;
    }
    const std::uint32_t quiet = session_.ticks - lastHeardTick_;
    if (quiet >= ticksOf(silentBoardSeconds)) {
        silent_ = true;
        lastHeardTick_ = session_.ticks;
        ports_.boardSilent();
        return false;
    }
    return quiet <= ticksOf(stallSeconds);
}

void SilentBoard::heard() {
    lastHeardTick_ = session_.ticks;
    if (silent_) {
        silent_ = false;
        ports_.boardHeard();
    }
}

} // namespace inspline
