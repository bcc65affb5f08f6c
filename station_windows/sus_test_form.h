/*
 * Declares the suspension display form. It implements SuspensionView with labels for the prompt
 * and for each wheel's load, unit and ratio, plus one chart per wheel, each with its own line
 * series. The short overrides forward to the form or to the prompt label; the others are defined
 * in the source file.
 */
#pragma once

#include "platform/forms/chart.h"
#include "platform/forms/form.h"
#include "stations/station_views.h"

namespace inspline {

// The suspension station's display: title, wheel loads while weighing, and the curve and
// absorption ratio of each wheel.
class Tsustest : public platform::Form, public SuspensionView {
public:
    Tsustest();

    platform::Label promptLabel{this, "Label1"};
    platform::Label leftLoadLabel{this, "Label3"};
    platform::Label leftUnitLabel{this, "Label2"};
    platform::Label rightLoadLabel{this, "Label4"};
    platform::Label rightUnitLabel{this, "Label5"};
    platform::Label leftRatioLabel{this, "Label6"};
    platform::Label rightRatioLabel{this, "Label7"};
    platform::Chart leftChart{this, "Chart1"};
    platform::Chart rightChart{this, "Chart2"};
    // Each series is built on its chart, and members are constructed in declaration order, so the
    // charts must stay declared above the series.
    platform::LineSeries leftCurve{leftChart, "Series1"};
    platform::LineSeries rightCurve{rightChart, "Series2"};

    void startWeighing() override;
    void startWheel(bool left, double axisTop) override;
    void hide() override { Form::hide(); }
    void showPrompt(const std::string& text) override { promptLabel.setCaption(text); }
    void showWheelLoads(std::int32_t left, std::int32_t right) override;
    void showRatio(bool left, const std::string& text) override;
    void addSample(bool left, double seconds, double load) override;

    void FormPaint(platform::Canvas& canvas);
    void FormClose();
};

extern Tsustest* sustest;

} // namespace inspline
