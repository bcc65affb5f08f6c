/*
 * Implements the station seat over four references bound at construction: the line window, the
 * session, the booked test and the controller connection. It owns none of them, so each must
 * outlive the seat. Beside the overrides, a private member template takes any result type.
 */
#pragma once

#include "comm/controller_connection.h"
#include "line/line_window.h"
#include "line/session_state.h"
#include "stations/station_seat.h"

namespace inspline {

// The seat the main window gives its stations: the line session, the board's connection, the
// LED screen, the results database through its journal, and the station windows.
class LineSeat final : public StationSeat {
public:
    // Only binds the references and uses none of them, so the referenced objects need not be built
    // yet; they must be ready before any method runs.
    LineSeat(LineWindow& window, LineSession& session, BookedTest& test,
             ControllerConnection& controller)
        : window_(window), session_(session), test_(test), controller_(controller) {}

    BookedTest& test() override;
    std::int32_t position() const override;
    ZeroReadings& zeroReadings() override;

    std::uint32_t now() const override;
    std::uint32_t phaseElapsed() const override;
    void restartPhase() override;

    void advance() override;
    void reenter() override;

    void send(const std::string& command) override;
    void discardReceived() override;
    void skipReceived() override;
    void pause(unsigned milliseconds) override;

    void setGuideLine1(const std::string& text) override;
    void setGuideLine2(const std::string& text) override;
    const std::string& guideLine2() const override;
    void showGuidance() override;

    void store(const SideSlipResult& result) override;
    void store(const WeighingResult& result) override;
    void store(const SuspensionResult& result) override;
    void store(const ServiceBrakeResult& result) override;
    void store(const ParkBrakeResult& result) override;
    std::optional<DbRow> storedVehicleRow() override;

    SideSlipView& sideSlipView() override;
    BrakeView& brakeView() override;
    SuspensionView& suspensionView() override;
    CalibrationView& calibrationView() override;

private:
    // A template over the result type, so one body can serve each result struct passed in.
    template <typename Result> void storeStatements(const Result& result);

    LineWindow& window_;
    LineSession& session_;
    BookedTest& test_;
    ControllerConnection& controller_;
};

} // namespace inspline
