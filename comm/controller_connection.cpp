/*
 * Connects the line controller's reader to the line logic. portLost and portBack each act once per
 * change and call the events. arrival moves the reader's rxPending into rxData_, and the events
 * then read complete lines through forEachLine. parsePos_ marks where the next line search starts:
 * empty resets it with the data, and skipReceived moves it past everything received. busy_ keeps
 * onControllerData from being entered again while it runs.
 */
#include "comm/controller_connection.h"

#include "comm/device_table.h"

namespace inspline {

namespace {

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
    rxData_.reserve(ctrlRxReserve);
}

ControllerConnection::~ControllerConnection() {
    endReader();
}

void ControllerConnection::attach(std::unique_ptr<TBackgroundCommThread> bound) {
    reader_ = std::move(bound);
}

void ControllerConnection::endReader() {
    reader_.reset();
}

bool ControllerConnection::isOpen() const {
    return reader_ != nullptr && deviceOpen(controllerDevice);
}

void ControllerConnection::portLost() {
    // A repeated loss notice is ignored, so onControllerLost runs once per loss.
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
    // Bytes handed over before the loss are dropped along with rxData_, so the restarted logic
    // sees only what arrives after the port is back.
    if (reader_ != nullptr) {
        reader_->rxPending.clear();
    }
    empty();
    events_.onControllerBack();
}

void ControllerConnection::send(const std::string& text) {
    if (!isOpen()) {
        return;
    }
    reader_->sendText(text);
}

void ControllerConnection::arrival() {
    if (!isOpen()) {
        return;
    }
    take(reader_->rxPending);
}

void ControllerConnection::take(std::vector<std::uint8_t>& pending) {
    // When appendControllerArrival returns false, the events are not called for this arrival.
    if (!appendControllerArrival(pending, rxData_, parsePos_)) {
        return;
    }
    if (!busy_) {
        const BusyWhileHandling busy(busy_);
        events_.onControllerData();
    }
}

void ControllerConnection::forEachLine(const std::function<bool(const ControllerLine&)>& handle) {
    // ctrlParse is given rxData_ and parsePos_, so each call starts from the position the previous
    // one left.
    while (const std::optional<ControllerLine> line = ctrlParse(rxData_, parsePos_)) {
        if (!handle(*line)) {
            return;
        }
    }
}

void ControllerConnection::empty() {
    rxData_.clear();
    parsePos_ = 0;
}

void ControllerConnection::skipReceived() {
    // The bytes stay in rxData_ and received() still shows them; only the start of the next line
    // search moves.
    parsePos_ = rxData_.size();
}

std::string ControllerConnection::portName() const {
    return reader_ != nullptr ? reader_->port().portName() : std::string();
}

} // namespace inspline
