#pragma once

#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace linesim {

// A scenario file that cannot be played; the message names the file, the line and the reason.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raw channel readings as the board sends them: four decimal digits, 0 to 9999.
struct RawPair {
    unsigned left = 0;
    unsigned right = 0;

    bool operator==(const RawPair&) const = default;
};

struct ZeroReadings {
    unsigned sideSlip = 0;
    RawPair brake;
    RawPair weigh;

    bool operator==(const ZeroReadings&) const = default;
};

struct Axle {
    RawPair load;          // weigher channels while the axle stands on the weigher
    unsigned sideSlip = 0; // side-slip plate while the axle rolls over it

    bool operator==(const Axle&) const = default;
};

// One vehicle on the line.
struct Scenario {
    std::string plate;
    ZeroReadings zero;
    std::vector<Axle> axles; // front first

    bool operator==(const Scenario&) const = default;
};

// Reads a scenario; `source` names it in error messages. Throws ScenarioError.
Scenario parseScenario(std::istream& text, const std::string& source);
Scenario loadScenario(const std::filesystem::path& path);

} // namespace linesim
