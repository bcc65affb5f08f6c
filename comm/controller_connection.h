#pragma once

#include "comm/background_comm_thread.h"
#include "comm/line_controller.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace inspline {

// Reserved once for what the line controller sends, so that appending never moves the data.
inline constexpr std::size_t ctrlRxReserve = 0xBD000; // 774144 bytes

// What the connection calls up: the line logic that handles the complete lines that have
// arrived, and that starts again, or carries on, what the board's loss broke off. Its owner
// gives it one.
class ControllerEvents {
public:
    virtual void onControllerData() = 0;
    virtual void onControllerLost() = 0;
    virtual void onControllerBack() = 0;

protected:
    ~ControllerEvents() = default;
};

// The connection to the line controller board: the reader of its port, which is also its
// write path, and everything received since it was last emptied. It owns its buffers and calls
// up only through the events it is given. One lives while the main window does; everything
// here runs on the user-interface thread.
class ControllerConnection {
public:
    explicit ControllerConnection(ControllerEvents& events);
    // Ends the reader while the receive data are whole.
    ~ControllerConnection();
    ControllerConnection(const ControllerConnection&) = delete;
    ControllerConnection& operator=(const ControllerConnection&) = delete;

    // The reader of the bound port, or none when the port did not open.
    void attach(std::unique_ptr<TBackgroundCommThread> reader);
    void endReader();
    // A reader whose port is open: the test before every write and every hand-over.
    bool isOpen() const;
    // The reader lost its port: the connection is away until its port is back.
    void portLost();
    // The reader has its port open again: what was received before is dropped and the events
    // start again what the loss broke off.
    void portBack();
    bool away() const { return away_; }

    // Writes the command; nothing while the port is closed. A write error reaches the caller.
    void send(const std::string& text);
    // The reader has handed bytes over: they are taken as below.
    void arrival();
    // Bytes handed over: they move to the receive data and the events handle them, unless the
    // handler is running already (it finds them when it goes on).
    void take(std::vector<std::uint8_t>& pending);
    // The station loop: hands each complete line from parsePos() on to handle until there is
    // no further line feed or handle returns false.
    void forEachLine(const std::function<bool(const ControllerLine&)>& handle);
    // Empties the receive data.
    void empty();
    // What has been received is not for the current station: the next search starts after it.
    void skipReceived();

    // Everything received from the line controller since it was last emptied.
    const std::vector<std::uint8_t>& received() const { return rxData_; }
    // Offset where the next search for a line feed starts; offsets survive growth.
    std::size_t parsePos() const { return parsePos_; }
    // While the events handle lines, against re-entry.
    bool busy() const { return busy_; }
    // Set when the controller's port opened at the start; kept while that port is lost.
    TBackgroundCommThread* reader() const { return reader_.get(); }
    // The name of the bound port; empty when none is.
    std::string portName() const;

private:
    ControllerEvents& events_;
    std::vector<std::uint8_t> rxData_;
    std::size_t parsePos_ = 0;
    bool busy_ = false;
    std::unique_ptr<TBackgroundCommThread> reader_;
    bool away_ = false;
};

} // namespace inspline
