/*
 * Each timer registers with its form when built and removes itself when destroyed. Its setters
 * tell the TimerPeer only on a real change, and fire runs onTimer only while the timer is enabled.
 */
#include "platform/forms/timer.h"

#include "platform/forms/form.h"

#include <algorithm>

namespace platform {

Timer::Timer(Form& owner, std::string name) : owner_(owner), name_(std::move(name)) {
    owner_.timers_.push_back(this);
}

Timer::~Timer() {
    // The backend side goes first, so no tick arrives during removal.
    peer_.reset();
    auto& list = owner_.timers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Timer::setInterval(unsigned milliseconds) {
    if (milliseconds == interval_) {
        return;
    }
    interval_ = milliseconds;
    if (peer_) {
        peer_->changed();
    }
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (peer_) {
        peer_->changed();
    }
}

void Timer::fire() {
    // A disabled timer ignores fire, even when tests call it directly.
    if (enabled_ && onTimer) {
        onTimer();
    }
}

void Timer::attachPeer(std::unique_ptr<TimerPeer> peer) {
    peer_ = std::move(peer);
}

void Timer::detachPeer() {
    peer_.reset();
}

} // namespace platform
