#pragma once

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// A folder of port links, named by INSPLINE_PORT_DIR while it lives; COMn opens its link comn.
class PortFolder {
public:
    PortFolder() {
        const char* previous = std::getenv("INSPLINE_PORT_DIR");
        hadPrevious_ = previous != nullptr;
        if (hadPrevious_) {
            previous_ = previous;
        }
        ::setenv("INSPLINE_PORT_DIR", dir_.path().c_str(), 1);
    }
    ~PortFolder() {
        if (hadPrevious_) {
            ::setenv("INSPLINE_PORT_DIR", previous_.c_str(), 1);
        } else {
            ::unsetenv("INSPLINE_PORT_DIR");
        }
    }
    const std::filesystem::path& path() const { return dir_.path(); }
    void link(const std::string& name, const std::filesystem::path& target) const {
        std::filesystem::create_symlink(target, dir_.path() / name);
    }

private:
    TempDir dir_;
    bool hadPrevious_ = false;
    std::string previous_;
};

// The far end of a serial line: a pseudo-terminal whose other side is linked into a port
// folder as a port.
class PseudoTerminal {
public:
    PseudoTerminal(const PortFolder& folder, const std::string& linkName)
        : link_(folder.path() / linkName) {
        openMaster();
        folder.link(linkName, slavePath_);
    }
    ~PseudoTerminal() { hangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& slavePath() const { return slavePath_; }

    // The line settings of the terminal, which the master side shares.
    termios attributes() const {
        termios t{};
        EXPECT_EQ(::tcgetattr(master_, &t), 0);
        return t;
    }
    void setAttributes(const std::function<void(termios&)>& change) const {
        termios t = attributes();
        change(t);
        EXPECT_EQ(::tcsetattr(master_, TCSANOW, &t), 0);
    }

    void send(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Writes all of bytes as the port's side takes them, waiting up to five seconds for room;
    // false when the port's side stopped taking them.
    bool sendAll(const std::string& bytes) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::size_t written = 0;
        while (written < bytes.size()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            const ssize_t n = ::write(master_, bytes.data() + written, bytes.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            } else {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 10);
            }
        }
        return true;
    }
    // What the port wrote, waiting up to a second for count bytes.
    std::string receive(std::size_t count) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                char buffer[256];
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0) {
                    got.append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
        return got;
    }
    // Like a device unplugged: the port's side hangs up.
    void hangUp() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }
    // Like a device unplugged that takes its port's name along: the link goes too, so that no
    // later terminal that gets the same number is taken for this one.
    void unplug() {
        hangUp();
        std::filesystem::remove(link_);
    }
    // Like the device plugged in again: a new terminal behind the same link.
    void plugBackIn() {
        hangUp();
        openMaster();
        std::filesystem::remove(link_);
        std::filesystem::create_symlink(slavePath_, link_);
    }

private:
    void openMaster() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        slavePath_ = ::ptsname(master_);
    }

    std::filesystem::path link_;
    int master_ = -1;
    std::string slavePath_;
};

// Waits up to five seconds for done(); for what another thread does at its own pace.
template <class Done> bool eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
