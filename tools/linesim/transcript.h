#pragma once

#include "tools/linesim/device.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace linesim {

// What passed on a line, one entry per line of the file: seconds since the start with
// microseconds, the direction ("recv" for a command, "send" for a line, without its line
// feed), the bytes with anything unprintable as \xNN, and an optional note.
class Transcript {
public:
    Transcript(std::optional<std::filesystem::path> path, Clock::time_point start);

    void received(char command, Clock::time_point at, const std::string& note = "");
    void sent(const std::string& line, Clock::time_point at);
    // Something that befell the port itself: "port unplugged", "port plugged SLAVE".
    void port(const std::string& what, Clock::time_point at, const std::string& note = "");
    // What the board itself did, its port open: "board silent", "board speaks".
    void board(const std::string& what, Clock::time_point at);

    // The start of a vehicle of the day: "vehicle N PLATE NAME".
    void vehicle(std::size_t number, const std::string& plate, const std::string& name,
                 Clock::time_point at);
    // What befell the day itself: "day over".
    void day(const std::string& what, Clock::time_point at, const std::string& note);

private:
    void write(Clock::time_point at, const std::string& direction, const std::string& bytes,
               const std::string& note);

    std::optional<std::filesystem::path> path_;
    Clock::time_point start_;
    std::ofstream file_;
};

} // namespace linesim
