#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace linesim {

// A scenario file that cannot be played; the message names the file, the line and the reason.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A left and a right value: raw readings, kilograms, newtons or per cent, as the key says.
struct Pair {
    int left = 0;
    int right = 0;

    bool operator==(const Pair&) const = default;
};

// How the rig talks: the time between value lines, and the faults of a real serial line.
struct LineSettings {
    bool plates = false; // the weigher is the two suspension plates, one per wheel
    int paceMin = 10;    // milliseconds between value lines, drawn from paceMin..paceMax
    int paceMax = 20;
    int noiseEvery = 0; // one line in N gets noise bytes before it; 0: none
    int splitEvery = 0; // one line in N reaches the program in two pieces; 0: none
    unsigned seed = 1;

    bool operator==(const LineSettings&) const = default;
};

// Raw readings with nothing on the stands.
struct ZeroReadings {
    int sideSlip = 0;
    Pair brake;
    Pair weigh;

    bool operator==(const ZeroReadings&) const = default;
};

// The stands' scale factors, as the program keeps them: raw units per 100 (side slip in
// 0.1 m/km), per 1000 (weigher in kg) and per 9050 (brake in N) of the physical value.
struct Scales {
    int sideSlip = 10000;
    Pair brake{10000, 10000};
    Pair weigh{10000, 10000};

    bool operator==(const Scales&) const = default;
};

struct Axle {
    Pair load;                      // wheel loads in kg
    std::optional<int> sideSlip;    // 0.1 m/km as the plate reads it, front axle
    std::optional<Pair> absorption; // lowest wheel load of a suspension run, % of static

    bool operator==(const Axle&) const = default;
};

enum class BrakeKind { service, park };

// One measurement on the roller tester, as the line runs it.
struct BrakeRun {
    int axle = 1;
    BrakeKind kind = BrakeKind::service;
    Pair force;                    // N, the most each wheel reaches
    int riseMilliseconds = 1000;   // from the pedal touched to the most
    Pair resistance{40, 40};       // N while the wheels roll free
    std::optional<Pair> imbalance; // N, the forces of the attempts that fail
    int fails = 0;                 // braking attempts with the imbalance forces
    int stops = 0;                 // attempts the tester ends with "BS" before braking
    int offCentre = 0;             // attempts that report "BF" instead of "BO"
    bool leaves = true;            // "BQ" once the vehicle has driven off
    // The board's port is unplugged this long after the rollers first turn in the run, like a
    // USB adapter pulled, and plugged in again unpluggedMilliseconds later.
    std::optional<int> unplugMilliseconds;
    int unpluggedMilliseconds = 3000;
    // Instead: unplugged this long after the program took the run's result ("T").
    std::optional<int> unplugAfterResultMilliseconds;
    // The board falls silent this long after the rollers first turn in the run, like one whose
    // power is lost behind an adapter that stays: its port stays open, but for
    // silentMilliseconds it sends nothing and answers no command, and what it streamed is gone.
    std::optional<int> silenceMilliseconds;
    int silentMilliseconds = 5000;

    bool operator==(const BrakeRun&) const = default;
};

// Reference loads a technician puts on the stands while the calibration window shows a
// channel: the readings after "S", "Z" or "X" are the zero readings until `after`, then those
// of the loads.
struct CalibrationLoads {
    std::optional<Pair> brake;   // N on each roller
    std::optional<Pair> weigh;   // kg on each weigher channel
    std::optional<int> sideSlip; // mm the plate is moved
    int afterMilliseconds = 5000;

    bool operator==(const CalibrationLoads&) const = default;
};

// One vehicle on the line.
struct Scenario {
    std::string plate;
    LineSettings line;
    ZeroReadings zero;
    Scales scale;
    std::vector<Axle> axles;      // front first
    std::vector<BrakeRun> brakes; // in the order the line tests them
    std::optional<CalibrationLoads> calibration;

    bool operator==(const Scenario&) const = default;
};

// Reads a scenario; `source` names it in error messages. Throws ScenarioError.
Scenario parseScenario(std::istream& text, const std::string& source);
Scenario loadScenario(const std::filesystem::path& path);

} // namespace linesim
