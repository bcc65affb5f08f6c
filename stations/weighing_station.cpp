/*
 * Weighs one axle per plan position in three phases, driven by tick and onLine. enter stops the
 * board's stream, clears the 16-reading history and shows where to drive. After 2 s of settling,
 * startStreaming asks for readings with "W". Each X line from the controller is scaled, added to a
 * ring per channel and averaged; on the plates the two wheel averages add up to the load, and
 * otherwise only the left channel counts. A step of at least weightStableStep, or a load at or
 * below axleWeightLimit, restarts the phase clock; a clock that reaches 5 s marks the load stable,
 * and tick then stores it and advances.
 */
#include "stations/weighing_station.h"

#include "config/captions.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"

#include <cstdlib>
#include <string>

namespace inspline {

namespace {

// Both are multiplied by registrySettings.heartbeat and compared with the phase clock, so with a
// heartbeat of 10 settling lasts 20 units.
constexpr std::uint32_t settleSeconds = 2;
constexpr std::uint32_t stableSeconds = 5;
// The board gets this long to stop streaming before the next station talks to it.
constexpr unsigned stopPauseMs = 15;

bool onPlates() {
    return registrySettings.dedicWeigher == 0;
}

// Integer division truncates toward zero, so a sum of -15 over 16 readings gives 0, not -1.
std::int32_t average(std::int64_t sum, std::size_t count) {
    return static_cast<std::int32_t>(sum / static_cast<std::int64_t>(count));
}

} // namespace

std::int32_t WeighingStation::axle() const {
    return axleOfPosition(seat_.position());
}

void WeighingStation::restartStability() {
    seat_.restartPhase();
    stable_ = false;
}

void WeighingStation::enter() {
    // Stopping the stream and dropping what was already received keeps readings of the previous
    // axle out of the new history.
    seat_.send("I");
    seat_.discardReceived();

    historyLeft_.fill(0);
    historyRight_.fill(0);
    historyIndex_ = 0;
    sumLeft_ = 0;
    sumRight_ = 0;

    // A plate setting of 3 weighs on one weigher but still sends the axle onto the plates.
    const bool platesText =
        registrySettings.dedicWeigher == 0 || registrySettings.dedicWeigher == 3;
    seat_.setGuideLine1(captions.ordinalWord[static_cast<std::size_t>(axle())] + " " +
                        (platesText ? controlSettings.guidance.text(Guidance::axleOnPlates)
                                    : controlSettings.guidance.text(Guidance::axleOnScale)));
    seat_.showGuidance();

    if (onPlates()) {
        seat_.suspensionView().startWeighing();
    } else {
        seat_.brakeView().startWeighing(seat_.guideLine2());
    }

    phase_ = Phase::settling;
    seat_.restartPhase();
}

void WeighingStation::startStreaming() {
    // stable_ and stableLoad_ are both cleared here, so a load marked stable during settling
    // cannot end the station.
    stable_ = false;
    phase_ = Phase::streaming;
    seat_.restartPhase();
    seat_.send("W");
    const std::string& stayStill = controlSettings.guidance.text(Guidance::weighingStayStill);
    if (onPlates()) {
        seat_.suspensionView().showPrompt(stayStill);
    } else {
        seat_.brakeView().showPrompt(stayStill);
    }
    stableLoad_ = 0;
    seat_.setGuideLine1(stayStill);
    seat_.showGuidance();
}

void WeighingStation::finish() {
    const std::int32_t a = axle();
    AxleLoads& loads = seat_.test().loads;
    loads.axle[static_cast<std::size_t>(a)] = total_;
    WeighingResult result{a, total_, std::nullopt};
    if (onPlates()) {
        loads.wheelLeft[static_cast<std::size_t>(a)] = averageLeft_;
        loads.wheelRight[static_cast<std::size_t>(a)] = averageRight_;
        result.wheels = WeighingResult::Wheels{averageLeft_, averageRight_};
    }
    seat_.send("I");
    seat_.pause(stopPauseMs);
    phase_ = Phase::stored;
    seat_.store(result);
    lateParkCheck_.afterWeighing(seat_.position());
    seat_.advance();
}

bool WeighingStation::onLine(const ControllerLine& line) {
    if (line.letter() != 'X' || !line.hasEightDigits()) {
        return true;
    }
    const ZeroReadings& zeros = seat_.zeroReadings();
    const std::int32_t left =
        scaleWeigh(line.firstNumber(), zeros.weighLeft, registrySettings.XScaleL);
    const std::int32_t right =
        scaleWeigh(line.secondNumber(), zeros.weighRight, registrySettings.XScaleR);
    latestLoads_.left = left;
    latestLoads_.right = right;
    // The sum is kept by subtracting the entry about to be overwritten. Since enter zeroes the
    // entries, a steady 1600 kg gives averages of 100, 200 and so on, reaching 1600 only at the
    // 16th reading.
    sumLeft_ += std::int64_t{left} - historyLeft_[historyIndex_];
    sumRight_ += std::int64_t{right} - historyRight_[historyIndex_];
    historyLeft_[historyIndex_] = left;
    historyRight_[historyIndex_] = right;
    historyIndex_ = (historyIndex_ + 1) % historySize;

    if (onPlates()) {
        averageLeft_ = average(sumLeft_, historySize);
        averageRight_ = average(sumRight_, historySize);
        // Summed in 64 bits, so two large averages cannot overflow before saturate32 is applied.
        total_ = saturate32(std::int64_t{averageLeft_} + averageRight_);
        seat_.suspensionView().showWheelLoads(averageLeft_, averageRight_);
    } else {
        total_ = average(sumLeft_, historySize);
        seat_.brakeView().showWeighedLoad(total_);
    }

    const std::int32_t limit = controlSettings.thresholds.axleWeightLimit;
    // Both resets come before the elapsed check, so a reading that steps or lies at or below the
    // limit never marks the load stable itself.
    if (std::llabs(std::int64_t{total_} - previousTotal_) >=
        controlSettings.thresholds.weightStableStep) {
        restartStability();
    }
    if (total_ <= limit) {
        restartStability();
    }
    previousTotal_ = total_;
    // The shown kg value is refreshed only when now() is divisible by 16.
    if (total_ > limit && seat_.now() % 16 == 0) {
        seat_.setGuideLine2(std::to_string(total_) + " kg");
        seat_.showGuidance();
    }
    if (seat_.phaseElapsed() >= std::uint64_t{stableSeconds} * registrySettings.heartbeat) {
        stableLoad_ = total_;
        stable_ = true;
    }
    return true;
}

void WeighingStation::tick() {
    if (phase_ == Phase::settling &&
        seat_.phaseElapsed() >= std::uint64_t{settleSeconds} * registrySettings.heartbeat) {
        startStreaming();
    } else if (phase_ == Phase::streaming &&
               stableLoad_ > controlSettings.thresholds.axleWeightLimit && stable_) {
        finish();
    }
}

} // namespace inspline
