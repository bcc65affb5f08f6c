/*
 * Lays out the maximized brake window: a prompt label, two force labels beside two vertical
 * gauges, two load labels, two lower labels of which Label8 and Label9 start hidden, and the
 * OnWeGo and GiveUp buttons. The constructor sets only fixed pixel bounds, fonts and colours, then
 * routes paint and close events to FormPaint and FormClose. The window is reached through the
 * global bform, which starts null here.
 */
#include "stations/brake_form.h"

#include "config/control_settings.h"
#include "line/line_window.h"

namespace inspline {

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

    Label1.setBounds({40, 48, 0, 0});
    Label1.setFont({"MS Sans Serif", 96, true, false, charsets::defaultSet});
    Label1.setColor(colors::red);
    // The forces take four digits at this height, wider than the design's 196 pixels: the
    // labels fit their text.
    Label2.setBounds({101, 192, 0, 0});
    Label2.setFont({heiti, 96, true, false, charsets::gb2312});
    Label3.setBounds({712, 192, 0, 0});
    Label3.setFont({heiti, 96, true, false, charsets::gb2312});
    CGauge1.setBounds({328, 192, 89, 425});
    CGauge1.setVertical(true);
    CGauge1.setForeColor(colors::lime);
    CGauge2.setBounds({592, 192, 89, 425});
    CGauge2.setVertical(true);
    CGauge2.setForeColor(colors::yellow);
    Label4.setBounds({239, 528, 0, 0});
    Label4.setFont({heiti, 64, true, false, charsets::gb2312});
    Label5.setBounds({704, 528, 0, 0});
    Label5.setFont({heiti, 64, true, false, charsets::gb2312});
    Label6.setBounds({320, 640, 0, 0});
    Label6.setFont({"MS Sans Serif", 32, true, false, charsets::defaultSet});
    Label8.setBounds({24, 648, 0, 0});
    Label8.hide();
    Label9.setBounds({592, 648, 0, 0});
    Label9.setFont({"MS Sans Serif", 32, true, false, charsets::defaultSet});
    Label9.hide();
    OnWeGo.setBounds({824, 528, 129, 41});
    OnWeGo.setFont({lishu, 29, false, false, charsets::gb2312});
    OnWeGo.setCaption("\xBC\xCC\xD0\xF8" /* 继续 */);
    GiveUp.setBounds({824, 584, 129, 41});
    GiveUp.setFont({lishu, 29, false, false, charsets::gb2312});
    GiveUp.setCaption("\xB7\xC5\xC6\xFA" /* 放弃 */);

    // Both handlers capture this, so they must not outlive the form.
    onPaint = [this](Canvas&) { FormPaint(); };
    onClose = [this] { FormClose(); };
}

void Tbform::FormPaint() {
    // Read again on every paint, so a changed textCharset reaches the prompt label at its next
    // redraw.
    Label1.setFontCharset(controlSettings.textCharset);
}

void Tbform::FormClose() {
    // Closing the brake window hands the screen back to the line's main window.
    lineWindow().showMainWindow();
}

} // namespace inspline
