/*
 * Writes a timestamped text record of what passed on a line, one entry per line of the file, or
 * writes nothing when no path was given. Each public method picks a direction word and hands its
 * bytes and note to write. write stamps the time since start, escapes the bytes and flushes.
 */
#include "tools/linesim/transcript.h"

#include <cstdio>
#include <stdexcept>

namespace linesim {
namespace {

// Printable ASCII passes through, except space and backslash. Every other byte becomes \xNN, space
// and backslash included, so an entry's fields stay split by single spaces and a backslash always
// starts an escape. For example, a carriage return becomes \x0d and a space becomes \x20.
std::string printable(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7f && c != '\\') {
            text += c;
            continue;
        }
        // Four characters and the terminator.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        text += escaped;
    }
    return text;
}

} // namespace

Transcript::Transcript(std::optional<std::filesystem::path> path, Clock::time_point start)
    : path_(std::move(path)), start_(start) {
    if (!path_)
        return;
    file_.open(*path_, std::ios::trunc);
    if (!file_)
        throw std::runtime_error("cannot write " + path_->string());
}

void Transcript::received(char command, Clock::time_point at, const std::string& note) {
    write(at, "recv", std::string(1, command), note);
}

void Transcript::sent(const std::string& line, Clock::time_point at) {
    write(at, "send", line, "");
}

void Transcript::port(const std::string& what, Clock::time_point at, const std::string& note) {
    write(at, "port", what, note);
}

void Transcript::board(const std::string& what, Clock::time_point at) {
    write(at, "board", what, "");
}

// The plate may hold spaces, so it goes with the name as the note.
void Transcript::vehicle(std::size_t number, const std::string& plate, const std::string& name,
                         Clock::time_point at) {
    write(at, "vehicle", std::to_string(number), plate + " " + name);
}

void Transcript::day(const std::string& what, Clock::time_point at, const std::string& note) {
    write(at, "day", what, note);
}

// Flushed per entry, so that a test can read it while the rig runs.
void Transcript::write(Clock::time_point at, const std::string& direction, const std::string& bytes,
                       const std::string& note) {
    if (!path_)
        return;
    // Seconds and the microseconds after them come from one count: 2500001 µs prints as 2.500001.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(at - start_).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    file_ << stamp << ' ' << direction << ' ' << printable(bytes);
    if (!note.empty())
        file_ << ' ' << note;
    file_ << std::endl;
    if (!file_)
        throw std::runtime_error("cannot write " + path_->string());
}

} // namespace linesim
