/*
 * LineOutput queues the board's lines as pieces with due times, sometimes adding noise bytes in
 * front of a line or splitting it into two pieces. flush writes the due pieces to the terminal in
 * queue order, goes on with a piece that was only partly written, and passes each line to the
 * transcript once its last byte is out. If the terminal takes nothing for the whole patience span,
 * the entire queue is discarded and the lost lines are counted. wakeAt tells the caller when flush
 * next has work to do, and unplug and plugIn switch the terminal.
 */
#include "tools/linesim/line_output.h"

#include <cerrno>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace linesim {
namespace {

// While the terminal refuses bytes, it is retried no sooner than this, so the caller does not
// spin.
constexpr auto retry = std::chrono::milliseconds(5);
constexpr auto patience = std::chrono::seconds(2);

// Bytes a line may carry before its own: none of them is a line feed or a digit.
constexpr char noiseBytes[] = "x~\r?#";

} // namespace

LineOutput::LineOutput(int terminal, const LineSettings& settings, Transcript& transcript,
                       std::mt19937& random)
    : terminal_(terminal), settings_(settings), transcript_(transcript), random_(random) {}

void LineOutput::send(const std::string& line, Clock::time_point at) {
    ++sent_;
    std::string bytes;
    if (settings_.noiseEvery > 0 && sent_ % settings_.noiseEvery == 0) {
        const int count = std::uniform_int_distribution(1, 3)(random_);
        for (int i = 0; i < count; ++i)
            bytes += noiseBytes[std::uniform_int_distribution<std::size_t>(0, sizeof noiseBytes -
                                                                                  2)(random_)];
    }
    bytes += line + "\n";
    if (settings_.splitEvery > 0 && sent_ % settings_.splitEvery == 0) {
        // The line feed may be all that the second piece holds.
        const auto cut = std::uniform_int_distribution<std::size_t>(1, bytes.size() - 1)(random_);
        const auto gap =
            std::chrono::microseconds(std::uniform_int_distribution(2000, 5000)(random_));
        // The first piece carries no line, so the transcript records the line only when the second
        // piece is fully written.
        push({at, bytes.substr(0, cut), std::nullopt});
        // The transcribed text is everything but the final line feed, including any noise bytes in
        // front.
        push({at + gap, bytes.substr(cut), bytes.substr(0, bytes.size() - 1)});
        return;
    }
    push({at, bytes, bytes.substr(0, bytes.size() - 1)});
}

// Pieces leave in the order they were queued, so a late piece holds back those after it.
void LineOutput::push(Piece piece) {
    // Clamping keeps the queue sorted by due time, so the front is always the earliest. A second
    // piece due at t + 4 ms followed by a line due at t + 1 ms sends that line at t + 4 ms.
    if (!pending_.empty() && piece.at < pending_.back().at)
        piece.at = pending_.back().at;
    pending_.push_back(std::move(piece));
}

std::optional<Clock::time_point> LineOutput::wakeAt() const {
    if (pending_.empty())
        return std::nullopt;
    if (refusedSince_)
        return std::max(pending_.front().at, Clock::now() + retry);
    return pending_.front().at;
}

void LineOutput::unplug() {
    terminal_ = -1;
    drop();
}

void LineOutput::plugIn(int terminal) {
    terminal_ = terminal;
}

void LineOutput::drop() {
    pending_.clear();
    refusedSince_.reset();
}

void LineOutput::flush(Clock::time_point now) {
    // With no terminal, everything due or not is discarded without being counted as dropped.
    if (terminal_ < 0) {
        pending_.clear();
        return;
    }
    while (!pending_.empty() && pending_.front().at <= now) {
        Piece& piece = pending_.front();
        const ssize_t put = ::write(terminal_, piece.bytes.data(), piece.bytes.size());
        // A write interrupted by a signal is retried with the same piece.
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno != EAGAIN)
            throw std::system_error(errno, std::generic_category(),
                                    "cannot write to the board terminal");
        // A zero return or EAGAIN means the terminal's buffer is full and it took nothing this
        // time.
        if (put <= 0) {
            if (!refusedSince_)
                refusedSince_ = now;
            // Until the patience span has passed, the queue is kept whole and tried again later.
            if (now - *refusedSince_ < patience)
                return;
            std::uint64_t lines = 0;
            for (const Piece& lost : pending_)
                lines += lost.line ? 1 : 0;
            dropped_ += lines;
            std::cerr << "linesim: board: the program reads nothing; " << lines << " lines dropped"
                      << std::endl;
            pending_.clear();
            refusedSince_.reset();
            return;
        }
        // Any byte accepted restarts the patience span.
        refusedSince_.reset();
        piece.bytes.erase(0, static_cast<std::size_t>(put));
        // After a partial write the loop writes the rest of the same piece straight away.
        if (!piece.bytes.empty())
            continue;
        if (piece.line) {
            ++lines_;
            transcript_.sent(*piece.line, now);
        }
        pending_.pop_front();
    }
}

} // namespace linesim
