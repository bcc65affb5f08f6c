#pragma once

#include "comm/controller_connection.h"
#include "line/session_state.h"
#include "stations/station_table.h"

#include <cstdint>

namespace inspline {

// The line controller's event handler: hands every complete line that has arrived to the
// station of the current plan position, and starts again, or carries on, what a loss of the
// board broke off. Given to the line's connection, which keeps it from re-entering itself.
class StationEvents final : public ControllerEvents {
public:
    // The connection is the one this handler is given to.
    StationEvents(StationTable& stations, LineSession& session, ControllerConnection& controller)
        : stations_(stations), session_(session), controller_(controller) {}

    void onControllerData() override;
    void onControllerLost() override;
    void onControllerBack() override;

private:
    StationTable& stations_;
    LineSession& session_;
    ControllerConnection& controller_;
    std::uint32_t lostAtTick_ = 0;
};

} // namespace inspline
