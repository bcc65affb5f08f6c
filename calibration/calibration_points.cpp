/*
 * Turns the technician's point clicks into scale factors. takeCalibrationPoint first checks both
 * typed texts. A reference of 0 stores the reading as the session's zero for that channel, and a
 * reference at or above the channel's threshold records a load reading. Once the channel has a
 * zero, each load point computes a factor by the channel's formula, writes it through
 * writeScaleFactor and appends a calibration record. Per-channel progress lives in a file-level
 * array that resetCalibrationPoints clears.
 */
#include "calibration/calibration_points.h"

#include "calibration/calibration_log.h"
#include "comm/line_controller.h"
#include "config/captions.h"
#include "config/registry_settings.h"
#include "line/line_window.h"
#include "line/session_state.h"
#include "platform/exception.h"
#include "platform/services.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace inspline {

namespace {

enum class Formula { brake, weigher, sideSlip };

struct Channel {
    // The line session's zero reading of the channel, shared with the zero query of a test.
    std::int32_t ZeroReadings::*zero;
    // Smallest reference accepted as a load point; a lower nonzero reference is ignored without a
    // message.
    std::int32_t threshold;
    Formula formula;
    ScaleFactor factor;
    const char* factorName;
    // Points at the registry setting: it is read for the old value and read back after
    // writeScaleFactor for the new one.
    std::int32_t* factorValue;
};

struct Points {
    bool zeroTaken = false;
    bool loadTaken = false;
    std::int32_t loadRaw = 0;
};

// Indexed by the CalibrationChannel value, in the same order as the channels table.
Points points[5];

std::int32_t& zeroOf(const Channel& channel) {
    return lineWindow().session().zeros.*channel.zero;
}

const Channel& channelOf(CalibrationChannel channel) {
    // The order must match CalibrationChannel, since the enum's value indexes this table.
    static const Channel channels[] = {
        {&ZeroReadings::brakeLeft, 2000, Formula::brake, ScaleFactor::BScaleL, "BScaleL",
         &registrySettings.BScaleL},
        {&ZeroReadings::brakeRight, 2000, Formula::brake, ScaleFactor::BScaleR, "BScaleR",
         &registrySettings.BScaleR},
        {&ZeroReadings::weighLeft, 100, Formula::weigher, ScaleFactor::XScaleL, "XScaleL",
         &registrySettings.XScaleL},
        {&ZeroReadings::weighRight, 100, Formula::weigher, ScaleFactor::XScaleR, "XScaleR",
         &registrySettings.XScaleR},
        {&ZeroReadings::sideSlip, 5, Formula::sideSlip, ScaleFactor::SScale, "SScale",
         &registrySettings.SScale},
    };
    return channels[static_cast<int>(channel)];
}

void tell(const std::string& text) {
    platform::services().messageBox(text, "Hi", platform::mb::ok);
}

// The first %s of a message from the settings becomes the text typed; a message without one
// is shown as it stands.
std::string withTyped(const std::string& message, const std::string& typed) {
    const std::size_t at = message.find("%s");
    if (at == std::string::npos) {
        return message;
    }
    // The message "bad %s!" with typed "x" becomes "bad x!"; a later %s stays as it is.
    return message.substr(0, at) + typed + message.substr(at + 2);
}

std::optional<std::int32_t> wholeNumber(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // The whole text must be digits with an optional leading minus: "2500" gives 2500, while
    // "2500N", " 2500" and "+2500" give nothing.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

float factorOf(Formula formula, std::int32_t loadRaw, std::int32_t zero, std::int32_t r) {
    // Subtracted in 64 bits, so readings at opposite ends of the int32 range do not overflow.
    const auto difference = static_cast<float>(static_cast<std::int64_t>(loadRaw) - zero);
    switch (formula) {
    case Formula::brake:
        // Brake and side slip use the size of the difference; with zero 2000, load 12000 and r
        // 2500, brake gives 40000 / Bfactor.
        return std::fabs(difference) * 10000 / (static_cast<float>(r) * registrySettings.Bfactor);
    case Formula::weigher:
        // The weigher keeps the sign: zero 1000, load 3000 and r 500 give 2000 * 1000 / 500 =
        // 4000, and a load below the zero gives a negative factor.
        return difference * 1000 / static_cast<float>(r);
    default:
        return std::fabs(difference) * 10 / (static_cast<float>(r) * registrySettings.Sfactor);
    }
}

void storeFactor(const Channel& channel, const Points& taken, std::int32_t r) {
    const float f = factorOf(channel.formula, taken.loadRaw, zeroOf(channel), r);
    // A factor of 0 would make every later reading of the channel divide by zero.
    if (!(std::fabs(f) >= 1)) {
        tell("The load reading " + std::to_string(taken.loadRaw) + " gives no scale factor " +
             "with the zero reading " + std::to_string(zeroOf(channel)) + ": " +
             channel.factorName + " stays " + std::to_string(*channel.factorValue) + ".");
        return;
    }
    // Read before writeScaleFactor, so the record keeps the factor that was replaced.
    const std::int32_t old = *channel.factorValue;
    writeScaleFactor(channel.factor, f);
    // The factor is in effect by now: the technician must not calibrate again for nothing.
    try {
        appendCalibrationRecord(
            {channel.factorName, zeroOf(channel), taken.loadRaw, r, old, *channel.factorValue});
    } catch (const platform::Exception& error) {
        throw platform::Exception("The new factor " + std::string(channel.factorName) + " = " +
                                  std::to_string(*channel.factorValue) +
                                  " is stored and in effect; only its record failed. " +
                                  error.message());
    }
}

} // namespace

void takeCalibrationPoint(CalibrationChannel which, const std::string& rawText,
                          const std::string& referenceText) {
    // An empty raw or reference text is refused before any parsing.
    if (rawText.empty() || referenceText.empty()) {
        tell("something wrong!");
        return;
    }
    const auto r = wholeNumber(referenceText);
    if (!r) {
        tell(withTyped(captions.msg_reference_not_integer, referenceText));
        return;
    }
    const auto raw = wholeNumber(rawText);
    if (!raw) {
        tell(withTyped(captions.msg_reading_not_integer, rawText));
        return;
    }
    const Channel& channel = channelOf(which);
    Points& taken = points[static_cast<int>(which)];
    // A zero point: with brake reference "0" and raw "2000", the session's left brake zero becomes
    // 2000.
    if (*r == 0) {
        zeroOf(channel) = *raw;
        taken.zeroTaken = true;
        // No factor comes from a zero reference: a load point taken earlier is used again
        // with this zero at the next load click.
        return;
    }
    // With the brake's threshold of 2000, a reference of 1500 changes nothing.
    if (*r < channel.threshold) {
        return;
    }
    taken.loadRaw = *raw;
    taken.loadTaken = true;
    // A load point taken before any zero is kept, but it yields no factor.
    if (taken.zeroTaken) {
        storeFactor(channel, taken, *r);
    }
}

// Only the per-channel progress is cleared; the session's zero readings keep their values.
void resetCalibrationPoints() {
    for (Points& taken : points) {
        taken = Points{};
    }
}

} // namespace inspline
