#pragma once

#include "tools/linesim/led_frame.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace linesim {

// A command line that cannot be run; the message says which option is wrong and why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool help = false;
    bool registry = false; // print the scenario's registry values and stop
    LedGeometry geometry;
    std::optional<unsigned> ledPort; // linked as dosdevices/comN of the prefix
    std::optional<unsigned> boardPort;
    std::optional<std::filesystem::path> scenario; // plays the board when set
    std::optional<std::filesystem::path> day;      // or the board plays a day's vehicles
    std::optional<std::filesystem::path> transcript;
    std::optional<std::filesystem::path> prefix;
    std::optional<std::filesystem::path> out;
    std::optional<std::filesystem::path> timestamps;
    unsigned scale = 4;
    unsigned idleMilliseconds = 100;
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds;
    std::optional<std::uint64_t> expectFrames;
};

// Parses the arguments after the program name. Throws UsageError.
Options parseOptions(std::span<const std::string> arguments);

std::string usageText();

} // namespace linesim
