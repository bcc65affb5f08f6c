#include "platform/win32/peers.h"

namespace platform::win32 {

namespace {

std::uint64_t nowMicroseconds() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart / frequency * 1000000 +
                                      counter.QuadPart % frequency * 1000000 / frequency);
}

} // namespace

TimerWindow::TimerWindow(FormWindow& form, Timer& timer, UINT_PTR id)
    : form_(form), timer_(timer), id_(id) {
    restart();
}

TimerWindow::~TimerWindow() {
    KillTimer(form_.hwnd(), id_);
}

void TimerWindow::changed() {
    restart();
}

void TimerWindow::restart() {
    KillTimer(form_.hwnd(), id_);
    start_ = nowMicroseconds();
    ticksRun_ = 0;
    if (timer_.enabled() && timer_.interval() > 0) {
        SetTimer(form_.hwnd(), id_, timer_.interval(), nullptr);
    }
}

// Windows delivers timer messages at its own coarse rate (about 15.6 ms) and drops them
// while a handler runs; counting whole intervals on a monotonic clock keeps n intervals of
// ticks equal to n intervals of wall time.
void TimerWindow::elapsed(UINT_PTR id) {
    if (id != id_ || running_ || !timer_.enabled() || timer_.interval() == 0) {
        return;
    }
    running_ = true;
    const std::uint64_t period = std::uint64_t{timer_.interval()} * 1000;
    const std::uint64_t due = (nowMicroseconds() - start_) / period;
    const unsigned interval = timer_.interval();
    while (ticksRun_ < due && timer_.enabled() && timer_.interval() == interval) {
        ++ticksRun_;
        runHandler([this] { timer_.fire(); });
    }
    running_ = false;
}

} // namespace platform::win32
