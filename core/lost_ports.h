#pragma once

#include "comm/background_comm_thread.h"
#include "comm/controller_connection.h"
#include "core/operator_notices.h"

#include <cstdint>
#include <memory>
#include <string>

namespace inspline {

// The ports of the line's devices while the main window lives: a port that its reader has lost
// is closed for its device until the reader has it open again, and the operator is told of
// both with the device's name and port. The notices wait for the timer, as those of the kept
// results do, so that no box opens inside a station's step, and come one box each: the
// operator is told the way the program tells of the database's outage, whichever window is in
// front.
class LostPorts {
public:
    LostPorts(ControllerConnection& controller, std::unique_ptr<TBackgroundCommThread>& ledReader);

    // After the devices are bound: a port that did not open, which its reader told, is lost
    // until the reader has it open.
    void openedAtStart();
    // Message deviceLost of the reader of port.
    void lost(std::intptr_t port);
    // Message deviceBack: the line controller's station measures again, the LED screen gets
    // its lines again.
    void back(std::intptr_t port);
    // The board has sent nothing for long while a station waited for its readings: it is lost
    // as its port would be; and it has sent something again.
    void boardSilent();
    void boardHeard();
    // Shows the notices that wait.
    void tick();

private:
    // The device whose reader has the port, with that reader; -1 and none for any other port.
    int deviceOn(std::intptr_t port, TBackgroundCommThread*& reader) const;
    void tell(const std::string& pattern, int device, TBackgroundCommThread& reader,
              const std::string& detail, unsigned style);

    ControllerConnection& controller_;
    std::unique_ptr<TBackgroundCommThread>& ledReader_;
    OperatorNotices notices_{"ports"};
};

} // namespace inspline
