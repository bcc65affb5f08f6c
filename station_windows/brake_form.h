#pragma once

#include "platform/forms/form.h"
#include "platform/forms/gauge.h"
#include "stations/station_views.h"

namespace inspline {

// The brake window: prompt line, the forces of the brake station with their gauges, and the
// wheel or axle load; also serves the dedicated weigher.
class Tbform : public platform::Form, public BrakeView {
public:
    Tbform();

    platform::Label promptLabel{this, "Label1"};
    platform::Label leftForceLabel{this, "Label2"};
    platform::Label rightForceLabel{this, "Label3"};
    platform::Gauge leftForceGauge{this, "CGauge1"};
    platform::Gauge rightForceGauge{this, "CGauge2"};
    // Beside the gauges, blank, shown at a service brake only.
    platform::Label leftServiceLabel{this, "Label4"};
    platform::Label rightServiceLabel{this, "Label5"};
    // The left wheel's load beside rightLoadLabel, or the axle's alone.
    platform::Label loadLabel{this, "Label6"};
    // Hidden: a note for the technician.
    platform::Label noteLabel{this, "Label8"};
    platform::Label rightLoadLabel{this, "Label9"};
    platform::Button OnWeGo{this, "OnWeGo"};
    platform::Button GiveUp{this, "GiveUp"};

    void startAxle(bool serviceBrake) override;
    void startWeighing(const std::string& prompt) override;
    void showPrompt(const std::string& text) override;
    void showForces(std::int32_t left, std::int32_t right) override;
    void showGauges(int left, int right) override;
    void showWheelLoads(std::int32_t left, std::int32_t right) override;
    void showAxleLoad(std::int64_t load) override;
    void showWeighedLoad(std::int32_t load) override;

    void FormPaint();
    void FormClose();
};

extern Tbform* bform;

} // namespace inspline
