/*
 * Builds the side-slip window maximized with its three labels, the third hidden, and wires
 * painting and closing. Each paint reapplies the configured text charset to the first label, and
 * closing brings back the line's main window.
 */
#include "stations/side_slip_form.h"

#include "config/control_settings.h"
#include "line/line_window.h"

namespace inspline {

TSideSlip* SideSlip = nullptr;

TSideSlip::TSideSlip() : Form("SideSlip", "TSideSlip") {
    setCaption("SideSlip");
    setWindowState(platform::WindowState::Maximized);
    setClientSize(938, 611);

    Label1.setBounds({24, 32, 0, 0});
    Label1.setFont({"MS Sans Serif", 96, false, false, platform::charsets::defaultSet});
    Label1.setColor(platform::colors::yellow);
    Label2.setBounds({328, 272, 0, 0});
    Label2.setFont({"Arial Black", 96, true, false, platform::charsets::defaultSet});
    Label2.setTransparent(true);
    Label2.setCaption("0.0m/km");
    Label3.hide();

    onPaint = [this](platform::Canvas&) { FormPaint(); };
    onClose = [this] { FormClose(); };
}

void TSideSlip::FormPaint() {
    Label1.setFontCharset(controlSettings.textCharset);
}

void TSideSlip::FormClose() {
    lineWindow().showMainWindow();
}

} // namespace inspline
