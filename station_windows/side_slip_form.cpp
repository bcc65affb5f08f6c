/*
 * Builds the side-slip station's maximized display: a yellow prompt line and a large value label
 * that reads "0.0m/km" until showValue replaces it. The view calls are defined inline in the
 * header. Repaints reapply the configured charset to the prompt, and closing the window shows the
 * main line window.
 */
#include "station_windows/side_slip_form.h"

#include "config/control_settings.h"
#include "line/line_window.h"

namespace inspline {

TSideSlip* SideSlip = nullptr;

TSideSlip::TSideSlip() : Form("SideSlip", "TSideSlip") {
    setCaption("SideSlip");
    setWindowState(platform::WindowState::Maximized);
    setClientSize(938, 611);

    promptLabel.setBounds({24, 32, 0, 0});
    promptLabel.setFont({"MS Sans Serif", 96, false, false, platform::charsets::defaultSet});
    promptLabel.setColor(platform::colors::yellow);
    valueLabel.setBounds({328, 272, 0, 0});
    valueLabel.setFont({"Arial Black", 96, true, false, platform::charsets::defaultSet});
    valueLabel.setTransparent(true);
    valueLabel.setCaption("0.0m/km");
    spareLabel.hide();

    onPaint = [this](platform::Canvas&) { FormPaint(); };
    onClose = [this] { FormClose(); };
}

void TSideSlip::FormPaint() {
    promptLabel.setFontCharset(controlSettings.charsets.text);
}

void TSideSlip::FormClose() {
    lineWindow().showMainWindow();
}

} // namespace inspline
