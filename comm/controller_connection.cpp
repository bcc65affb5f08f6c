#include "comm/controller_connection.h"

#include "comm/device_table.h"

namespace inspline {

namespace {

ControllerConnection* current = nullptr;

// An error that escapes the events (a failed command write) must not leave the handler shut
// out of every later arrival.
class BusyWhileHandling {
public:
    explicit BusyWhileHandling(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyWhileHandling() { busy_ = false; }
    BusyWhileHandling(const BusyWhileHandling&) = delete;
    BusyWhileHandling& operator=(const BusyWhileHandling&) = delete;

private:
    bool& busy_;
};

} // namespace

ControllerConnection::ControllerConnection(ControllerEvents& events) : events_(events) {
    ctrlRxData.reserve(ctrlRxReserve);
    current = this;
}

ControllerConnection::~ControllerConnection() {
    endReader();
    if (current == this) {
        current = nullptr;
    }
}

void ControllerConnection::attach(std::unique_ptr<TBackgroundCommThread> bound) {
    reader = std::move(bound);
}

void ControllerConnection::endReader() {
    reader.reset();
}

bool ControllerConnection::isOpen() const {
    return reader != nullptr && deviceOpen(controllerDevice);
}

void ControllerConnection::portLost() {
    if (away_) {
        return;
    }
    away_ = true;
    events_.onControllerLost();
}

void ControllerConnection::portBack() {
    if (!away_) {
        return;
    }
    away_ = false;
    if (reader != nullptr) {
        reader->rxPending.clear();
    }
    empty();
    events_.onControllerBack();
}

void ControllerConnection::send(const std::string& text) {
    if (!isOpen()) {
        return;
    }
    reader->sendText(text);
}

void ControllerConnection::arrival() {
    if (!isOpen()) {
        return;
    }
    if (!appendControllerArrival(reader->rxPending, ctrlRxData, ctrlParsePos)) {
        return;
    }
    if (!ctrlBusy) {
        const BusyWhileHandling busy(ctrlBusy);
        events_.onControllerData();
    }
}

void ControllerConnection::forEachLine(const std::function<bool(const ControllerLine&)>& handle) {
    while (const std::optional<ControllerLine> line = ctrlParse(ctrlRxData, ctrlParsePos)) {
        if (!handle(*line)) {
            return;
        }
    }
}

void ControllerConnection::empty() {
    ctrlRxData.clear();
    ctrlParsePos = 0;
}

void ControllerConnection::skipReceived() {
    ctrlParsePos = ctrlRxData.size();
}

ControllerConnection& lineController() {
    return *current;
}

void sendToController(const std::string& text) {
    if (current != nullptr) {
        current->send(text);
    }
}

bool controllerAway() {
    return current != nullptr && current->away();
}

void forEachControllerLine(const std::function<bool(const ControllerLine&)>& handle) {
    lineController().forEachLine(handle);
}

} // namespace inspline
