#include "stations/suspension_station.h"

#include "config/control_settings.h"
#include "config/decimal_text.h"
#include "config/registry_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace inspline {

namespace {

// A run that passes this many samples without its end ends unstored.
constexpr std::size_t sampleLimit = 5900;
// Samples written to a curve column at most.
constexpr std::size_t seriesMost = 5500;
// Wheels lighter than this are drawn but get no ratio.
constexpr std::int32_t lightestRatedWheel = 81;
// Curve time from one sample to the next, seconds.
constexpr float sampleSeconds = 0.001944444f;
// Loads below this are shaking noise, not the wheel's lowest load.
constexpr std::int32_t lowestFloor = 5;
// The board needs this long after "I" before it takes the start of a left wheel.
constexpr unsigned stopPauseMs = 100;

// The weigher's stream may still be arriving when the run of a wheel after a weighing begins;
// its value lines end in four digits too, but they are no load samples of the plate.
bool isWeigherValueLine(const ControllerLine& line) {
    return line.letter() == 'X' && line.hasEightDigits();
}

std::size_t wheelOf(std::int32_t pos) {
    return static_cast<std::size_t>(std::find(suspensionPos.begin(), suspensionPos.end(), pos) -
                                    suspensionPos.begin());
}

// The curve column holds the run up to its first load of 0.
std::vector<std::int16_t> seriesOf(const std::vector<std::int16_t>& samples) {
    const auto most =
        samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), seriesMost));
    return {samples.begin(), std::find(samples.begin(), most, std::int16_t{0})};
}

} // namespace

double absorbImbalance(float left, float right) {
    const double difference = std::fabs(double{left} - right);
    if (left > right && left >= 1) {
        return difference * 100 / left;
    }
    if (right >= 1) {
        return difference * 100 / right;
    }
    return 100;
}

void SuspensionStation::enter() {
    const std::int32_t pos = seat_.position();
    wheel_ = wheelOf(pos);
    const std::size_t a = wheel_ / 2 + 1;
    const AxleLoads& loads = seat_.test().loads;
    staticLoad_ = left() ? loads.wheelLeft[a] : loads.wheelRight[a];
    if (left()) {
        seat_.send("I");
        seat_.pause(stopPauseMs);
    }
    samples_.clear();
    phase_ = Phase::measuring;
    time_ = 0;
    lowest_ = staticLoad_;
    // A ratio belongs to its own run: a wheel too light to be rated in this test must not carry
    // another vehicle's ratio into this vehicle's imbalance.
    ratios_[wheel_] = 0;
    if (pos == suspensionPos[0]) {
        seat_.skipReceived();
    }
    seat_.send(left() ? "a" : "b");

    SuspensionView& view = seat_.suspensionView();
    view.showPrompt(controlSettings.guidance.text(Guidance::suspensionTest));
    // Twice the static load, in kN.
    view.startWheel(left(), staticLoad_ * 19.6 * 0.001);

    seat_.setGuideLine1(seat_.test().plate);
    seat_.setGuideLine2(controlSettings.guidance.text(Guidance::suspensionTest));
    seat_.showGuidance();
    latestLoads_.left = loads.wheelLeft[a];
    latestLoads_.right = loads.wheelRight[a];
}

void SuspensionStation::takeSample(std::int32_t raw) {
    const ZeroReadings& zeros = seat_.zeroReadings();
    const std::int32_t v = left()
                               ? scaleWeighInteger(raw, zeros.weighLeft, registrySettings.XScaleL)
                               : scaleWeighInteger(raw, zeros.weighRight, registrySettings.XScaleR);
    if (v < lowest_ && v >= lowestFloor) {
        lowest_ = v;
        // The lowest load starts at the static load and only falls, to 5 kg at the least, so
        // the static load is above 5 kg here.
        seat_.suspensionView().showRatio(left(),
                                         oneDecimalText(lowest_ * 100.0 / staticLoad_) + "%");
    }
    seat_.suspensionView().addSample(left(), time_, v * 9.8 * 0.001);
    samples_.push_back(static_cast<std::int16_t>(v));
    time_ += sampleSeconds;
}

void SuspensionStation::evaluate() {
    SuspensionResult result{wheel_, std::nullopt, seriesOf(samples_), std::nullopt};
    if (staticLoad_ >= lightestRatedWheel) {
        ratios_[wheel_] = static_cast<float>(lowest_ * 100.0 / staticLoad_);
        result.ratio = ratios_[wheel_];
    }
    if (seat_.position() == suspensionPos[3]) {
        result.imbalance = std::array<double, 2>{absorbImbalance(ratios_[0], ratios_[1]),
                                                 absorbImbalance(ratios_[2], ratios_[3])};
    }
    seat_.store(result);
}

bool SuspensionStation::onLine(const ControllerLine& line) {
    if (samples_.size() > sampleLimit) {
        phase_ = Phase::done;
        return false;
    }
    if (line.endsWith("usp")) {
        phase_ = Phase::done;
        evaluate();
    } else if (line.isShortNumberLine() && !isWeigherValueLine(line)) {
        takeSample(line.lastFourNumber());
    }
    return true;
}

void SuspensionStation::arrivalRead() {
    if (phase_ == Phase::done) {
        seat_.advance();
    }
}

} // namespace inspline
