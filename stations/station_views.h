#pragma once

#include <cstdint>
#include <string>

namespace inspline {

// The station windows as the stations see them: what each shows, not its controls.

// The side-slip station's large display.
class SideSlipView {
public:
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void showPrompt(const std::string& text) = 0;
    virtual void showValue(const std::string& text) = 0;

protected:
    ~SideSlipView() = default;
};

// The brake window, which also serves the dedicated weigher.
class BrakeView {
public:
    // Opens the window for an axle on the rollers: forces and gauges cleared, the buttons
    // hidden, the labels beside the gauges shown at a service brake only.
    virtual void startAxle(bool serviceBrake) = 0;
    // Opens the window for the dedicated weigher, with the prompt, forces and gauges cleared
    // and a load of 0.
    virtual void startWeighing(const std::string& prompt) = 0;
    virtual void showPrompt(const std::string& text) = 0;
    // The largest forces so far, N.
    virtual void showForces(std::int32_t left, std::int32_t right) = 0;
    // Each wheel's force in percent of its share of the axle's weight force.
    virtual void showGauges(int left, int right) = 0;
    // The loads the brake's axle stands with: each wheel's from the plates, or the axle's.
    virtual void showWheelLoads(std::int32_t left, std::int32_t right) = 0;
    virtual void showAxleLoad(std::int64_t load) = 0;
    // The smoothed load on the dedicated weigher while it weighs, kg.
    virtual void showWeighedLoad(std::int32_t load) = 0;

protected:
    ~BrakeView() = default;
};

// The suspension window, which also serves the plates when they weigh.
class SuspensionView {
public:
    // Opens the window for weighing on the plates: curves cleared, loads 0, ratios and charts
    // hidden.
    virtual void startWeighing() = 0;
    // Opens the window for one wheel's run: its chart scaled to axisTop kN and its ratio at
    // 100 %; the other wheel's ratio stays as it is.
    virtual void startWheel(bool left, double axisTop) = 0;
    virtual void hide() = 0;
    virtual void showPrompt(const std::string& text) = 0;
    virtual void showWheelLoads(std::int32_t left, std::int32_t right) = 0;
    virtual void showRatio(bool left, const std::string& text) = 0;
    // One point of a wheel's curve: seconds into the run, load in kN.
    virtual void addSample(bool left, double seconds, double load) = 0;

protected:
    ~SuspensionView() = default;
};

// The calibration window's live values of one channel pair: raw readings and measured texts.
class CalibrationView {
public:
    virtual void showSideSlip(std::int32_t raw, const std::string& measured) = 0;
    virtual void showWeighers(std::int32_t rawLeft, std::int32_t rawRight, std::int32_t left,
                              std::int32_t right) = 0;
    virtual void showBrakes(std::int32_t rawLeft, std::int32_t rawRight, std::int32_t left,
                            std::int32_t right) = 0;

protected:
    ~CalibrationView() = default;
};

} // namespace inspline
