#include "tools/linesim/board.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace linesim {
namespace {

// Letter, then two four-digit numbers.
std::string valueLine(char letter, unsigned first, unsigned second) {
    char line[16];
    std::snprintf(line, sizeof line, "%c%04u%04u", letter, first, second);
    return line;
}

// Commands a board takes without answering: the program expects no line after them.
constexpr std::string_view silent = "I65ET";

void writeAll(int fd, std::string_view bytes, const std::string& what) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno == EAGAIN) {
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, 1000) > 0)
                continue;
        }
        throw std::system_error(put < 0 ? errno : EIO, std::generic_category(),
                                "cannot write to the " + what + " terminal");
    }
}

} // namespace

Board::Board(BoardSettings settings)
    : settings_(std::move(settings)), transcript_(settings_.transcript, Clock::now()) {}

void Board::received(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    for (const std::uint8_t byte : bytes)
        command(static_cast<char>(byte), now);
}

std::string Board::summary() const {
    return "commands " + std::to_string(commands_) + " lines " + std::to_string(lines_) +
           " ignored " + std::to_string(ignored_);
}

// No stream is played yet, so "I" has nothing to stop.
void Board::command(char c, Clock::time_point now) {
    ++commands_;
    const ZeroReadings& zero = settings_.scenario.zero;
    switch (c) {
    case 'S':
        transcript_.received(c, now);
        send(valueLine('S', zero.sideSlip, zero.weigh.left));
        return;
    case 'Z':
        transcript_.received(c, now);
        send(valueLine('B', zero.brake.left, zero.brake.right));
        return;
    case 'X':
        transcript_.received(c, now);
        send(valueLine('X', zero.weigh.left, zero.weigh.right));
        return;
    default:
        break;
    }
    if (silent.find(c) != std::string_view::npos) {
        transcript_.received(c, now);
        return;
    }
    ++ignored_;
    transcript_.received(c, now, "ignored");
    char shown[8];
    std::snprintf(shown, sizeof shown, "0x%02x", static_cast<unsigned char>(c));
    std::cerr << "linesim: board: ignored command " << shown << std::endl;
}

void Board::send(const std::string& line) {
    writeAll(terminal_.master(), line + "\n", name());
    ++lines_;
    transcript_.sent(line, Clock::now());
}

} // namespace linesim
