/*
 * Builds the brake station's maximized window and lets the station code drive it through the
 * BrakeView calls. startAxle or startWeighing resets the captions, gauges and buttons before a
 * run, and the show calls then write prompts, forces, gauge positions and loads as they arrive.
 * loadLabel takes one of two left edges: showWheelLoads puts it at 328 beside rightLoadLabel, and
 * showAxleLoad puts it at 456 alone and hides rightLoadLabel. showWeighedLoad writes wherever the
 * last of those calls left it. Repaints reapply the configured charset to the prompt, and closing
 * the window shows the main line window.
 */
#include "station_windows/brake_form.h"

#include "config/control_settings.h"
#include "line/line_window.h"

namespace inspline {

// Global handle to the brake window, null until it is assigned.
Tbform* bform = nullptr;

namespace {

// 黑体
const char* const heiti = "\xBA\xDA\xCC\xE5";
// 隶书
const char* const lishu = "\xC1\xA5\xCA\xE9";

} // namespace

Tbform::Tbform() : Form("bform", "Tbform") {
    using namespace platform;
    setCaption("brake");
    setWindowState(WindowState::Maximized);

    promptLabel.setBounds({40, 48, 0, 0});
    promptLabel.setFont({"MS Sans Serif", 96, true, false, charsets::defaultSet});
    promptLabel.setColor(colors::red);
    // The forces take four digits at this height, wider than the design's 196 pixels: the
    // labels fit their text.
    leftForceLabel.setBounds({101, 192, 0, 0});
    leftForceLabel.setFont({heiti, 96, true, false, charsets::gb2312});
    rightForceLabel.setBounds({712, 192, 0, 0});
    rightForceLabel.setFont({heiti, 96, true, false, charsets::gb2312});
    leftForceGauge.setBounds({328, 192, 89, 425});
    leftForceGauge.setVertical(true);
    leftForceGauge.setForeColor(colors::lime);
    rightForceGauge.setBounds({592, 192, 89, 425});
    rightForceGauge.setVertical(true);
    rightForceGauge.setForeColor(colors::yellow);
    leftServiceLabel.setBounds({239, 528, 0, 0});
    leftServiceLabel.setFont({heiti, 64, true, false, charsets::gb2312});
    rightServiceLabel.setBounds({704, 528, 0, 0});
    rightServiceLabel.setFont({heiti, 64, true, false, charsets::gb2312});
    loadLabel.setBounds({320, 640, 0, 0});
    loadLabel.setFont({"MS Sans Serif", 32, true, false, charsets::defaultSet});
    noteLabel.setBounds({24, 648, 0, 0});
    // Hidden from the start; none of this window's calls shows it.
    noteLabel.hide();
    rightLoadLabel.setBounds({592, 648, 0, 0});
    rightLoadLabel.setFont({"MS Sans Serif", 32, true, false, charsets::defaultSet});
    // Shown only by showWheelLoads and hidden again by showAxleLoad.
    rightLoadLabel.hide();
    OnWeGo.setBounds({824, 528, 129, 41});
    OnWeGo.setFont({lishu, 29, false, false, charsets::gb2312});
    OnWeGo.setCaption("\xBC\xCC\xD0\xF8" /* 继续 */);
    GiveUp.setBounds({824, 584, 129, 41});
    GiveUp.setFont({lishu, 29, false, false, charsets::gb2312});
    GiveUp.setCaption("\xB7\xC5\xC6\xFA" /* 放弃 */);

    // The canvas is not used; a repaint only reapplies the prompt's charset.
    onPaint = [this](Canvas&) { FormPaint(); };
    onClose = [this] { FormClose(); };
}

// The service labels are visible only for a service brake. Captions are blanked to a space and the
// gauges zeroed before show(), so the window does not appear with the last axle's values. Both
// buttons are hidden.
void Tbform::startAxle(bool serviceBrake) {
    leftServiceLabel.setVisible(serviceBrake);
    rightServiceLabel.setVisible(serviceBrake);
    OnWeGo.hide();
    GiveUp.hide();
    for (platform::Label* label :
         {&leftForceLabel, &rightForceLabel, &leftServiceLabel, &rightServiceLabel}) {
        label->setCaption(" ");
    }
    leftForceGauge.setProgress(0);
    rightForceGauge.setProgress(0);
    show();
}

// Unlike startAxle, it shows the window first and leaves the service labels' visibility as it was.
// The force captions are emptied and the load restarts at "0".
void Tbform::startWeighing(const std::string& prompt) {
    show();
    promptLabel.setCaption(prompt);
    OnWeGo.hide();
    GiveUp.hide();
    for (platform::Label* label :
         {&leftForceLabel, &rightForceLabel, &leftServiceLabel, &rightServiceLabel}) {
        label->setCaption("");
    }
    loadLabel.setCaption("0");
    leftForceGauge.setProgress(0);
    rightForceGauge.setProgress(0);
}

void Tbform::showPrompt(const std::string& text) {
    promptLabel.setCaption(text);
}

void Tbform::showForces(std::int32_t left, std::int32_t right) {
    leftForceLabel.setCaption(std::to_string(left));
    rightForceLabel.setCaption(std::to_string(right));
}

void Tbform::showGauges(int left, int right) {
    leftForceGauge.setProgress(left);
    rightForceGauge.setProgress(right);
}

// The left wheel's load moves left to make room for the right one's.
void Tbform::showWheelLoads(std::int32_t left, std::int32_t right) {
    // Only the left edge changes; the label keeps its top, width and height.
    platform::Bounds bounds = loadLabel.bounds();
    bounds.left = 328;
    loadLabel.setBounds(bounds);
    loadLabel.setCaption(std::to_string(left));
    rightLoadLabel.setCaption(std::to_string(right));
    rightLoadLabel.show();
}

void Tbform::showAxleLoad(std::int64_t load) {
    // The axle view has no second value, so the right-hand label goes.
    rightLoadLabel.hide();
    platform::Bounds bounds = loadLabel.bounds();
    bounds.left = 456;
    loadLabel.setBounds(bounds);
    loadLabel.setCaption(std::to_string(load));
}

// Leaves loadLabel where the last showWheelLoads or showAxleLoad put it.
void Tbform::showWeighedLoad(std::int32_t load) {
    loadLabel.setCaption(std::to_string(load));
}

void Tbform::FormPaint() {
    promptLabel.setFontCharset(controlSettings.charsets.text);
}

// Closing this window hands control back to the main line window.
void Tbform::FormClose() {
    lineWindow().showMainWindow();
}

} // namespace inspline
