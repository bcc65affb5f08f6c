#pragma once

#include <cstdint>
#include <string>

namespace inspline {

// Values of the registry key Dorvex under the current user, named after the values. Read once
// at start; only the calibration window writes back. Every value is a string, numbers in
// decimal.

inline constexpr std::uint32_t defaultHeartbeat = 100;
inline constexpr std::int32_t defaultResCount = 20;
inline constexpr std::int32_t maxResCount = 1000;

struct RegistrySettings {
    // Read by the main window's create event.
    // Sequencer ticks per second: n seconds of the line are n x heartbeat ticks.
    std::uint32_t heartbeat = defaultHeartbeat;
    std::int32_t XScaleL = 0;
    std::int32_t XScaleR = 0;
    std::int32_t BScaleL = 0;
    std::int32_t BScaleR = 0;
    std::int32_t SScale = 0;
    float Bfactor = 0;
    float Sfactor = 0;
    // Share by which left and right brake forces are drawn together, in [0, 0.3).
    float adjratio = 0;
    // 0: the suspension plates weigh; 1: a dedicated axle weigher; 2 and 3: further kinds.
    std::int32_t dedicWeigher = 0;
    std::int32_t keptdays = 0;
    // Directory of the settings files; empty means the current directory.
    std::string dir4inifile;
    std::int32_t ReTestTimes = 0;
    // Pairs in the rolling-resistance moving average, 1..maxResCount.
    std::int32_t resCount = 0;
    // Sign of the side-slip reading: -1 or +1.
    std::int32_t Polarity = 0;

    // Read by the main window's constructor after control.ini.
    // Put into the booking window's plate box when it opens.
    std::string leadstring;
    std::int32_t roundn = 0; // N, brake calibration view
    std::int32_t roundw = 0; // kg, weigher calibration view
};
// The values the program runs with.
extern RegistrySettings registrySettings;

// The string value of that name under Dorvex; empty when the key or the value is missing or
// the value is not a string. Opens and releases the key on every call, never creates it.
std::string readRegistryValue(const std::string& name);

// The main window's create event: the values above it, each from its value
// or, when that is empty or no number, its default.
void readRegistrySettings();
// leadstring, roundn and roundw, read once control.ini has been read.
void readConstructionRegistrySettings();
// A serial port name (MEGA128_1, LEDscr1), upper-cased; empty when none is configured.
std::string readPortName(const std::string& name);

// The scale factors the calibration window writes back.
enum class ScaleFactor { XScaleL, XScaleR, BScaleL, BScaleR, SScale };

// Writes the factor, truncated, as decimal text and puts it in effect at once. Throws
// platform::Exception, with nothing written and the variable unchanged, when the factor is
// no 32-bit integer after truncation or the key cannot be written.
void writeScaleFactor(ScaleFactor which, double factor);
// Writes "1" when the polarity box is ticked, else "0"; Polarity keeps its value until the
// next start. Throws platform::Exception when the key cannot be written.
void writePolarity(bool ticked);
// The polarity box as last saved, read afresh: Polarity may still be that of the start.
bool savedPolarityTicked();

} // namespace inspline
