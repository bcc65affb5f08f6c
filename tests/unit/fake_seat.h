/*
 * Time is a plain tick counter: tick() raises it and steps the station, now() returns it, and
 * phase time is measured from phaseStart. All of this uses unsigned 32-bit arithmetic, so it keeps
 * working across a wrap. Received bytes pile up in rx, with parsePos marking how far ctrlParse has
 * read, and the station is handed whole lines from there. Every record is a public field that
 * tests set, read and clear between steps, while the view structs keep only what each call last
 * showed.
 */
#pragma once

#include "comm/line_controller.h"
#include "line/plan_advance.h"
#include "stations/station.h"
#include "stations/station_seat.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

// A seat for one station alone: it keeps what the station sent, showed and stored, keeps the
// board's lines as the connection does (across arrivals, emptied and skipped on request), and
// moves the position as the plan says without entering the next station.
class FakeSeat final : public StationSeat {
public:
    // Keeps the open state and the last prompt and value. The flag is named open_ because the
    // member function open() already holds that name.
    struct SideSlipWindow final : SideSlipView {
        bool open_ = false;
        std::string prompt, value;
        void open() override { open_ = true; }
        void close() override { open_ = false; }
        void showPrompt(const std::string& text) override { prompt = text; }
        void showValue(const std::string& text) override { value = text; }
    };
    // Keeps the last prompt, forces, gauges and load text shown, plus whether the window is open
    // and which labels it uses.
    struct BrakeWindow final : BrakeView {
        bool open = false;
        bool serviceLabels = false;
        std::string prompt;
        std::int32_t forceLeft = 0, forceRight = 0;
        int gaugeLeft = 0, gaugeRight = 0;
        // "wheels L R", "axle N" or "weigher N" as the load was last shown.
        std::string load;
        // A new axle clears forces and gauges but keeps the prompt and the load text.
        void startAxle(bool serviceBrake) override {
            open = true;
            serviceLabels = serviceBrake;
            forceLeft = forceRight = 0;
            gaugeLeft = gaugeRight = 0;
        }
        // Weighing sets the prompt, shows the load as weigher 0 and clears the gauges, but leaves
        // forces as they were.
        void startWeighing(const std::string& text) override {
            open = true;
            prompt = text;
            load = "weigher 0";
            gaugeLeft = gaugeRight = 0;
        }
        void showPrompt(const std::string& text) override { prompt = text; }
        void showForces(std::int32_t left, std::int32_t right) override {
            forceLeft = left;
            forceRight = right;
        }
        void showGauges(int left, int right) override {
            gaugeLeft = left;
            gaugeRight = right;
        }
        void showWheelLoads(std::int32_t left, std::int32_t right) override {
            load = "wheels " + std::to_string(left) + " " + std::to_string(right);
        }
        void showAxleLoad(std::int64_t value) override { load = "axle " + std::to_string(value); }
        void showWeighedLoad(std::int32_t value) override {
            load = "weigher " + std::to_string(value);
        }
    };
    // Keeps the curves as lists of time and load points for each side, along with the last loads,
    // ratios and axis top.
    struct SuspensionWindow final : SuspensionView {
        struct Point {
            double seconds = 0;
            double load = 0; // kN
        };
        bool open = false;
        // Opened for weighing, not for a wheel's run.
        bool weighing = false;
        std::string prompt, ratioLeft, ratioRight;
        std::int32_t loadLeft = 0, loadRight = 0;
        double axisTop = 0;
        std::vector<Point> curveLeft, curveRight;
        // Weighing clears both curves and both loads.
        void startWeighing() override {
            open = true;
            weighing = true;
            curveLeft.clear();
            curveRight.clear();
            loadLeft = loadRight = 0;
        }
        // A wheel's run resets only that side's ratio to 100% and sets the axis top; curves from
        // before are kept.
        void startWheel(bool left, double top) override {
            open = true;
            weighing = false;
            axisTop = top;
            (left ? ratioLeft : ratioRight) = "100%";
        }
        void hide() override { open = false; }
        void showPrompt(const std::string& text) override { prompt = text; }
        void showWheelLoads(std::int32_t left, std::int32_t right) override {
            loadLeft = left;
            loadRight = right;
        }
        void showRatio(bool left, const std::string& text) override {
            (left ? ratioLeft : ratioRight) = text;
        }
        void addSample(bool left, double seconds, double load) override {
            (left ? curveLeft : curveRight).push_back({seconds, load});
        }
    };
    // Each call overwrites shown, so only the last calibration display can be checked.
    struct CalibrationWindow final : CalibrationView {
        std::string shown; // the last call, as "kind raw... measured..."
        void showSideSlip(std::int32_t raw, const std::string& measured) override {
            shown = "side slip " + std::to_string(raw) + " " + measured;
        }
        void showWeighers(std::int32_t rawLeft, std::int32_t rawRight, std::int32_t left,
                          std::int32_t right) override {
            shown = "weighers " + std::to_string(rawLeft) + " " + std::to_string(rawRight) + " " +
                    std::to_string(left) + " " + std::to_string(right);
        }
        void showBrakes(std::int32_t rawLeft, std::int32_t rawRight, std::int32_t left,
                        std::int32_t right) override {
            shown = "brakes " + std::to_string(rawLeft) + " " + std::to_string(rawRight) + " " +
                    std::to_string(left) + " " + std::to_string(right);
        }
    };

    BookedTest& test() override { return booked; }
    std::int32_t position() const override { return pos; }
    ZeroReadings& zeroReadings() override { return zeros; }

    std::uint32_t now() const override { return ticks; }
    // Unsigned subtraction keeps this right across a wrap: phaseStart 0xFFFFFFF0 and ticks 0x10
    // give 0x20, which is 32.
    std::uint32_t phaseElapsed() const override { return ticks - phaseStart; }
    void restartPhase() override { phaseStart = ticks; }

    // The position moves to the next planned one before onAdvance runs, so the hook sees the new
    // position. The next station is not entered.
    void advance() override {
        ++advances;
        pos = nextPosition(booked.plan, pos);
        if (onAdvance) {
            onAdvance();
        }
    }
    // Only counted; nothing is re-run.
    void reenter() override { ++reentries; }

    // Commands are appended, so sent holds all of them in order until a test clears it.
    void send(const std::string& command) override { sent += command; }
    // Drops the bytes and restarts parsing at the first byte of what arrives next.
    void discardReceived() override {
        rx.clear();
        parsePos = 0;
    }
    // Marks everything read while keeping the bytes in rx.
    void skipReceived() override { parsePos = rx.size(); }
    // Adds up the requested time without waiting.
    void pause(unsigned milliseconds) override { paused += milliseconds; }

    void setGuideLine1(const std::string& text) override { line1 = text; }
    void setGuideLine2(const std::string& text) override { line2 = text; }
    const std::string& guideLine2() const override { return line2; }
    // Records both lines as they stand at each call, so later line changes do not alter earlier
    // entries.
    void showGuidance() override { guidance.push_back(line1 + " | " + line2); }

    void store(const SideSlipResult& r) override { sideSlips.push_back(r); }
    void store(const WeighingResult& r) override { weighings.push_back(r); }
    void store(const SuspensionResult& r) override { suspensions.push_back(r); }
    void store(const ServiceBrakeResult& r) override { serviceBrakes.push_back(r); }
    void store(const ParkBrakeResult& r) override { parkBrakes.push_back(r); }
    // An empty optional unless the test has set vehicleRow.
    std::optional<DbRow> storedVehicleRow() override { return vehicleRow; }

    SideSlipView& sideSlipView() override { return sideSlipWindow; }
    BrakeView& brakeView() override { return brakeWindow; }
    SuspensionView& suspensionView() override { return suspensionWindow; }
    CalibrationView& calibrationView() override { return calibrationWindow; }

    // One arrival of the board's bytes, handed to station as the line's connection does.
    void arrive(Station& station, const std::string& bytes) {
        rx.insert(rx.end(), bytes.begin(), bytes.end());
        // A station that reads no lines still gets arrivalRead, and its bytes stay in rx unparsed.
        if (station.readsLines()) {
            // ctrlParse moves parsePos past each complete line. The loop stops when no complete
            // line is left or the station refuses one, and the rest waits for the next arrival.
            while (const std::optional<ControllerLine> line = ctrlParse(rx, parsePos)) {
                if (!station.onLine(*line)) {
                    break;
                }
            }
        }
        station.arrivalRead();
    }
    // Ticks of the sequencer, each counted before the station's step.
    void tick(Station& station, int times = 1) {
        // A count of zero or less runs no step.
        for (int i = 0; i < times; ++i) {
            ++ticks;
            station.tick();
        }
    }

    BookedTest booked;
    // The seat starts at the no-test position until a test moves it.
    std::int32_t pos = noTestPos;
    ZeroReadings zeros;
    // Starts at 0 and wraps at 2^32, which the tests use to check elapsed time across the wrap.
    std::uint32_t ticks = 0;
    std::uint32_t phaseStart = 0;
    int advances = 0;
    int reentries = 0;
    // Optional hook that runs inside advance(), after the position has moved.
    std::function<void()> onAdvance;
    std::string sent;
    unsigned paused = 0;
    std::vector<std::uint8_t> rx;
    // Index in rx of the first byte not yet parsed; bytes before it stay in rx until
    // discardReceived.
    std::size_t parsePos = 0;
    // Both start empty and keep whatever the station last set.
    std::string line1, line2;
    // Both lines at every showGuidance, as "line 1 | line 2".
    std::vector<std::string> guidance;
    // Results in the order the station stored them.
    std::vector<SideSlipResult> sideSlips;
    std::vector<WeighingResult> weighings;
    std::vector<SuspensionResult> suspensions;
    std::vector<ServiceBrakeResult> serviceBrakes;
    std::vector<ParkBrakeResult> parkBrakes;
    std::optional<DbRow> vehicleRow;
    SideSlipWindow sideSlipWindow;
    BrakeWindow brakeWindow;
    SuspensionWindow suspensionWindow;
    CalibrationWindow calibrationWindow;
};

} // namespace inspline
