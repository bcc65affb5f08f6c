/*
 * Builds the suspension station's borderless, maximized display and serves the SuspensionView
 * calls. startWeighing clears both curves and hides the charts and ratios while the wheels are
 * weighed. startWheel then brings the charts back for one wheel's run, and addSample and showRatio
 * feed that wheel's curve and ratio. Both charts share the same axes, and startWheel sets the
 * measured wheel's pressure axis top. Repaints tile a background picture, and closing the window
 * moves the plan on a step.
 */
#include "station_windows/sus_test_form.h"

#include "config/control_settings.h"
#include "line/plan_advance.h"
#include "platform/exception.h"

namespace inspline {

// Global handle to the suspension window, null until it is assigned.
Tsustest* sustest = nullptr;

namespace {

// 宋体
const char* const songti = "\xCB\xCE\xCC\xE5";

platform::ChartAxis secondsAxis() {
    return {"seconds", false, 0, 10.695, 1};
}

platform::ChartAxis pressureAxis() {
    return {"pressure (x1000N)", false, 0, 0, 0};
}

} // namespace

Tsustest::Tsustest() : Form("sustest", "Tsustest") {
    using namespace platform;
    setCaption("suspension");
    setBorderless(true);
    setWindowState(WindowState::Maximized);
    setClientSize(1009, 704);

    promptLabel.setBounds({0, 16, 0, 0});
    promptLabel.setFont({"\xC1\xA5\xCA\xE9" /* 隶书 */, 96, true, false, charsets::gb2312});
    promptLabel.setColor(colors::green);
    leftLoadLabel.setBounds({253, 464, 0, 0});
    leftLoadLabel.setFont({songti, 96, false, false, charsets::gb2312});
    leftLoadLabel.setCaption("0");
    leftUnitLabel.setBounds({373, 496, 0, 0});
    leftUnitLabel.setCaption("kg");
    rightLoadLabel.setBounds({757, 472, 0, 0});
    rightLoadLabel.setFont({songti, 96, false, false, charsets::gb2312});
    rightLoadLabel.setCaption("0");
    rightUnitLabel.setBounds({877, 496, 0, 0});
    rightUnitLabel.setCaption("kg");
    leftRatioLabel.setBounds({224, 144, 0, 0});
    leftRatioLabel.setFont({"Arial", 32, true, false, charsets::defaultSet});
    rightRatioLabel.setBounds({720, 144, 0, 0});
    rightRatioLabel.setFont({"Arial", 32, true, false, charsets::defaultSet});
    // Both charts get the same axes, no legend and a white colour before their own bounds and
    // titles are set.
    for (Chart* chart : {&leftChart, &rightChart}) {
        chart->setBottomAxis(secondsAxis());
        chart->setLeftAxis(pressureAxis());
        chart->setLegendVisible(false);
        chart->setColor(colors::white);
    }
    leftChart.setBounds({32, 192, 473, 265});
    leftChart.setTitle("Left");
    rightChart.setBounds({528, 192, 473, 265});
    rightChart.setTitle("Right");
    leftCurve.setColor(colors::red);
    rightCurve.setColor(colors::red);

    onPaint = [this](Canvas& canvas) { FormPaint(canvas); };
    onClose = [this] { FormClose(); };
}

// Without its picture the window keeps its plain colour: an error box on every repaint would
// cover the curves while a wheel is being measured.
void Tsustest::startWeighing() {
    leftCurve.clear();
    rightCurve.clear();
    leftLoadLabel.setCaption("0");
    rightLoadLabel.setCaption("0");
    leftRatioLabel.hide();
    rightRatioLabel.hide();
    leftChart.hide();
    rightChart.hide();
    show();
}

// The right wheel's run keeps the left one's ratio in view.
void Tsustest::startWheel(bool left, double axisTop) {
    // A left run blanks both ratios and shows only the left one; a right run blanks only its own
    // ratio.
    if (left) {
        leftRatioLabel.setCaption(" ");
        rightRatioLabel.setCaption(" ");
        leftRatioLabel.show();
        rightRatioLabel.hide();
    } else {
        rightRatioLabel.setCaption(" ");
        leftRatioLabel.show();
        rightRatioLabel.show();
    }
    leftChart.show();
    rightChart.show();
    (left ? leftChart : rightChart).setLeftAxisRange(0, axisTop);
    // The ratio of the wheel about to run starts at 100%.
    showRatio(left, "100%");
    show();
}

void Tsustest::showWheelLoads(std::int32_t left, std::int32_t right) {
    leftLoadLabel.setCaption(std::to_string(left));
    rightLoadLabel.setCaption(std::to_string(right));
}

void Tsustest::showRatio(bool left, const std::string& text) {
    (left ? leftRatioLabel : rightRatioLabel).setCaption(text);
}

// Each sample adds one point to the chosen wheel's curve; startWeighing clears both curves.
void Tsustest::addSample(bool left, double seconds, double load) {
    (left ? leftCurve : rightCurve).addXY(seconds, load);
}

void Tsustest::FormPaint(platform::Canvas& canvas) {
    promptLabel.setFontCharset(controlSettings.charsets.text);
    try {
        tileBackground(canvas, "background22.bmp");
    } catch (const platform::Exception&) {
        // A picture that does not load leaves the plain colour too.
    }
}

// Closing advances the plan through advanceStep. It does not return to the main window as the
// brake and side-slip windows do.
void Tsustest::FormClose() {
    advanceStep();
}

} // namespace inspline
