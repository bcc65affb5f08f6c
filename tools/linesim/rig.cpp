/*
 * Runs all simulated devices from one poll loop. Each round waits on the stop descriptor and every
 * device terminal, reads once from each readable terminal, then ticks each device whose wake time
 * has passed. The wait is bounded by the earliest wake time or the deadline, so timed output needs
 * no busy waiting. Each device's terminal, wake time and done state are read again every round.
 */
#include "tools/linesim/rig.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <poll.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace linesim {
namespace {

// Waits until the earliest of the deadline and the devices' wake times. It is rounded up to whole
// milliseconds so poll does not return just before that time: 2.3 ms gives 3. It is -1, waiting
// forever, when nothing is scheduled; a passed time gives 0, and it is capped at 60 s.
int pollTimeout(std::span<Device* const> devices, std::optional<Clock::time_point> deadline,
                Clock::time_point now) {
    std::optional<Clock::time_point> next = deadline;
    for (const Device* device : devices)
        if (const auto wake = device->wakeAt(); wake && (!next || *wake < *next))
            next = wake;
    if (!next)
        return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60000));
}

// One read per wake-up, so a program that never stops writing cannot starve the stop signals.
void readFrom(Device& device) {
    std::array<std::uint8_t, 4096> buffer;
    const ssize_t got = ::read(device.terminal(), buffer.data(), buffer.size());
    if (got > 0) {
        device.received(std::span(buffer.data(), static_cast<std::size_t>(got)), Clock::now());
        return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // End of file (0 bytes) is reported as EIO, since the terminal would otherwise stay readable
    // forever.
    throw std::system_error(got == 0 ? EIO : errno, std::generic_category(),
                            "cannot read the " + device.name() + " terminal");
}

} // namespace

void serve(std::span<Device* const> devices, std::optional<Clock::time_point> deadline,
           int stopFd) {
    // Entry 0 is the stop descriptor and device i sits at i + 1, an order the later loops rely on.
    std::vector<pollfd> watched{{stopFd, POLLIN, 0}};
    for (const Device* device : devices)
        watched.push_back({device->terminal(), POLLIN, 0});
    for (;;) {
        if (std::any_of(devices.begin(), devices.end(), [](Device* d) { return d->done(); }))
            break;
        const Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline)
            break;
        // A device's terminal may be gone (negative: not watched) or new.
        for (std::size_t i = 0; i < devices.size(); ++i)
            watched[i + 1].fd = devices[i]->terminal();
        for (pollfd& entry : watched)
            entry.revents = 0;
        if (::poll(watched.data(), watched.size(), pollTimeout(devices, deadline, now)) < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "cannot wait for bytes");
        }
        // Stop is checked before any read, so bytes pending in the same round are left unread.
        if (watched[0].revents != 0)
            break;
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (watched[i + 1].revents != 0)
                readFrom(*devices[i]);
        // A fresh time is taken after reading, so a wake time that passed while reading is served
        // in this round.
        const Clock::time_point later = Clock::now();
        for (Device* device : devices)
            if (const auto wake = device->wakeAt(); wake && later >= *wake)
                device->tick(later);
    }
    // Reached only through a break; a thrown error leaves without calling finish.
    for (Device* device : devices)
        device->finish();
}

} // namespace linesim
