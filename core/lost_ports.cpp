/*
 * Turns reader messages and board silence into port state and operator notices. deviceOn maps a
 * port to the line controller or the LED screen and its reader, and rejects any port that reader
 * does not hold. lost and back flip portClosed for that port, tell the controller connection when
 * it is the board, and queue a notice through tell. Notices are only shown when tick runs, from
 * the main window's results timer.
 */
#include "core/lost_ports.h"

#include "comm/device_table.h"
#include "config/control_settings.h"
#include "config/port_notice.h"
#include "guidance/guidance_screen.h"
#include "platform/services.h"

namespace inspline {

LostPorts::LostPorts(ControllerConnection& controller,
                     std::unique_ptr<TBackgroundCommThread>& ledReader)
    : controller_(controller), ledReader_(ledReader) {}

// The queued notice ends with a blank line and the reader's loss error message.
void LostPorts::lost(std::intptr_t port) {
    TBackgroundCommThread* reader = nullptr;
    const int device = deviceOn(port, reader);
    if (device < 0) {
        return;
    }
    portClosed[static_cast<std::size_t>(port)] = 1;
    if (device == controllerDevice) {
        controller_.portLost();
    }
    tell(controlSettings.ports.lostNotice, device, *reader, "\n\n" + reader->lossError().message(),
         platform::mb::ok | platform::mb::iconWarning);
}

void LostPorts::back(std::intptr_t port) {
    TBackgroundCommThread* reader = nullptr;
    const int device = deviceOn(port, reader);
    if (device < 0) {
        return;
    }
    portClosed[static_cast<std::size_t>(port)] = 0;
    tell(controlSettings.ports.backNotice, device, *reader, "",
         platform::mb::ok | platform::mb::iconInformation);
    // The notice is queued before portBack, as in boardHeard.
    if (device == controllerDevice) {
        controller_.portBack();
    } else {
        // A screen that was unplugged shows nothing until it gets a frame.
        guidanceFramePending = 1;
    }
}

void LostPorts::openedAtStart() {
    // Only the controller's reader is checked; a reader that exists but has no open port counts as
    // lost.
    if (controller_.reader() != nullptr && !controller_.isOpen()) {
        controller_.portLost();
    }
}

// Nothing happens when the controller has no reader; otherwise the lost notice is reused, with the
// silence text after a blank line.
void LostPorts::boardSilent() {
    if (controller_.reader() == nullptr) {
        return;
    }
    controller_.portLost();
    tell(controlSettings.ports.lostNotice, controllerDevice, *controller_.reader(),
         "\n\n" + controlSettings.ports.silentNotice, platform::mb::ok | platform::mb::iconWarning);
}

void LostPorts::boardHeard() {
    if (controller_.reader() == nullptr) {
        return;
    }
    tell(controlSettings.ports.backNotice, controllerDevice, *controller_.reader(), "",
         platform::mb::ok | platform::mb::iconInformation);
    controller_.portBack();
}

void LostPorts::tick() {
    notices_.show();
}

// Returns -1 when the port is outside portDevice, when the device has no reader (any device but
// the two), when the reader holds another port, or when devicePort disagrees. For example, port 3
// mapped to the controller whose reader holds port 5 gives -1.
int LostPorts::deviceOn(std::intptr_t port, TBackgroundCommThread*& reader) const {
    if (port < 0 || static_cast<std::size_t>(port) >= portDevice.size()) {
        return -1;
    }
    const int device = portDevice[static_cast<std::size_t>(port)];
    reader = device == controllerDevice  ? controller_.reader()
             : device == ledScreenDevice ? ledReader_.get()
                                         : nullptr;
    if (reader == nullptr || reader->portNumber() != port || devicePort[device] != port) {
        return -1;
    }
    return device;
}

void LostPorts::tell(const std::string& pattern, int device, TBackgroundCommThread& reader,
                     const std::string& detail, unsigned style) {
    // Any device other than the controller takes the LED screen's name.
    const std::string& name = device == controllerDevice ? controlSettings.ports.controllerName
                                                         : controlSettings.ports.ledScreenName;
    notices_.add(portNotice(pattern, name, reader.port().portName()) + detail, style);
}

} // namespace inspline
