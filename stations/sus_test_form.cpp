/*
 * Builds the suspension station's full-screen window: seven labels and two charts, left and right,
 * which share one time axis and one load axis and differ only in bounds and title. A repaint sets
 * the title label's charset from the settings and tiles the background picture, and closing the
 * window moves the plan on to its next step.
 */
#include "stations/sus_test_form.h"

#include "config/control_settings.h"
#include "line/plan_advance.h"
#include "platform/exception.h"

namespace inspline {

// Null until something assigns it, yet the station code dereferences it, so the window must exist
// before a suspension run or a weighing on the plates begins.
Tsustest* sustest = nullptr;

namespace {

// 宋体
const char* const songti = "\xCB\xCE\xCC\xE5";

platform::ChartAxis secondsAxis() {
    return {"seconds", false, 0, 10.695, 1};
}

// The load axis is ranged per wheel when a run opens, to twice that wheel's static load in kN.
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

    Label1.setBounds({0, 16, 0, 0});
    Label1.setFont({"\xC1\xA5\xCA\xE9" /* 隶书 */, 96, true, false, charsets::gb2312});
    Label1.setColor(colors::green);
    Label3.setBounds({253, 464, 0, 0});
    Label3.setFont({songti, 96, false, false, charsets::gb2312});
    Label3.setCaption("0");
    Label2.setBounds({373, 496, 0, 0});
    Label2.setCaption("kg");
    Label4.setBounds({757, 472, 0, 0});
    Label4.setFont({songti, 96, false, false, charsets::gb2312});
    Label4.setCaption("0");
    Label5.setBounds({877, 496, 0, 0});
    Label5.setCaption("kg");
    Label6.setBounds({224, 144, 0, 0});
    Label6.setFont({"Arial", 32, true, false, charsets::defaultSet});
    Label7.setBounds({720, 144, 0, 0});
    Label7.setFont({"Arial", 32, true, false, charsets::defaultSet});
    for (Chart* chart : {&Chart1, &Chart2}) {
        chart->setBottomAxis(secondsAxis());
        chart->setLeftAxis(pressureAxis());
        chart->setLegendVisible(false);
        chart->setColor(colors::white);
    }
    Chart1.setBounds({32, 192, 473, 265});
    Chart1.setTitle("Left");
    Chart2.setBounds({528, 192, 473, 265});
    Chart2.setTitle("Right");
    Series1.setColor(colors::red);
    Series2.setColor(colors::red);

    onPaint = [this](Canvas& canvas) { FormPaint(canvas); };
    onClose = [this] { FormClose(); };
}

// Without its picture the window keeps its plain colour: an error box on every repaint would
// cover the curves while a wheel is being measured.
void Tsustest::FormPaint(platform::Canvas& canvas) {
    // Read on every repaint, so a changed text charset shows at the next paint.
    Label1.setFontCharset(controlSettings.textCharset);
    try {
        tileBackground(canvas, "background22.bmp");
    } catch (const platform::Exception&) {
        // A picture that does not load leaves the plain colour too.
    }
}

void Tsustest::FormClose() {
    advanceStep();
}

} // namespace inspline
