#pragma once

#include "stations/brake_curve.h"
#include "stations/brake_forces.h"
#include "stations/late_park_check.h"
#include "stations/latest_loads.h"
#include "stations/rolling_resistance.h"
#include "stations/station.h"
#include "stations/station_seat.h"

#include <cstdint>

namespace inspline {

// The service and park brake stations at plan positions 9, 10, 14, 15, 17, 18, 20, 21, 23, 24,
// 26 and 27: one axle at a time on the roller brake tester. A service brake measures the
// rolling resistance before braking; a park brake goes from the spin-up straight to braking.
class BrakeStation final : public Station {
public:
    BrakeStation(StationSeat& seat, LateParkCheck& lateParkCheck, const LatestLoads& loads)
        : seat_(seat), lateParkCheck_(lateParkCheck), loads_(loads) {}

    void enter() override;
    bool readsLines() const override { return true; }
    bool onLine(const ControllerLine& line) override;
    void tick() override;
    // After its result the position carries on: in the result phase its instants come as they
    // would have, the vehicle is asked again to leave, and a retest that the loss broke off
    // starts over with its counts kept.
    bool resume() override;
    bool streaming() const override {
        return phase_ == Phase::spinUp || phase_ == Phase::resistance || phase_ == Phase::braking;
    }

private:
    enum class Phase {
        waiting, // for the wheels on the rollers
        spinUp,  // a number of readings
        resistance,
        braking,
        result,
        leaving, // the vehicle leaves the rollers
    };

    std::int32_t axle() const;
    void prompt(const std::string& text);
    int gaugeProgress(std::int32_t force) const;
    void restart();
    void startBraking();
    void testerStopped();
    void wheelsOnRollers();
    void wheelOffCentre();
    void spinUpReading();
    void brakingReading(ForcePair forces);
    void waitTick(std::uint32_t e);
    void resistanceTick(std::uint32_t e);
    void brakingTick(std::uint32_t e);
    void resultTick(std::uint32_t e);
    void leavingTick(std::uint32_t e);
    std::uint32_t judgeAndStore(std::int32_t pos);
    void showVerdict(std::uint32_t verdict);

    StationSeat& seat_;
    LateParkCheck& lateParkCheck_;
    const LatestLoads& loads_;

    Phase phase_ = Phase::waiting;
    bool service_ = true;
    // The axle's load at entry, kg, and 15 % and 65 % of its weight force, N.
    std::int32_t axleWeight_ = 0;
    std::int32_t stopLimitLow_ = 0;
    std::int32_t stopLimitHigh_ = 0;
    // Value lines counted in the spin-up.
    std::int32_t sampleCount_ = 0;
    RollingResistance rolling_;
    ForcePair resistance_;
    BrakeCurve curve_;
    // The largest left + right of the braking phase and the pair at it: the axle's brake forces.
    std::int32_t maxForceSum_ = 0;
    ForcePair maxForce_;
    // Tick at which maxForceSum_ last grew.
    std::uint32_t lastRiseTick_ = 0;
    bool brakeDone_ = false;
    // The largest |left - right| of a service brake's braking phase and the pair at it.
    std::int32_t maxDiff_ = 0;
    ForcePair atMaxDiff_;
    // Restarts because the tester stopped before braking, and retests after a failed verdict;
    // both count over all measurements of one position.
    std::int32_t restartCount_ = 0;
    std::int8_t retestCount_ = 0;
    // The tester reported, after braking, that the vehicle has left.
    bool vehicleLeft_ = false;
    // A measurement of this position is stored: a board lost from now on measures nothing
    // again but a retest that it broke off.
    bool resultStored_ = false;
};

} // namespace inspline
