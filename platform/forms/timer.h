#pragma once

#include "platform/forms/control.h"

#include <memory>
#include <string>

namespace platform {

class TimerPeer {
public:
    virtual ~TimerPeer() = default;
    virtual void changed() = 0; // interval or enabled
};

// A periodic event on the user-interface thread; not a window of its own.
class Timer {
public:
    Timer(Form& owner, std::string name);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }
    unsigned interval() const { return interval_; }
    void setInterval(unsigned milliseconds);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // One period elapsed; the backend calls this, tests may too.
    void fire();
    Event onTimer;

    TimerPeer* peer() const { return peer_.get(); }
    void attachPeer(std::unique_ptr<TimerPeer> peer);
    void detachPeer();

private:
    Form& owner_;
    std::string name_;
    unsigned interval_ = 1000;
    bool enabled_ = true;
    std::unique_ptr<TimerPeer> peer_;
};

} // namespace platform
