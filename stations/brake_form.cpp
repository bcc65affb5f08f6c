#include "stations/brake_form.h"

Tbform* bform = nullptr;

Tbform::Tbform() : Form("bform", "Tbform") {
    setCaption("brake");
    setWindowState(platform::WindowState::Maximized);

    Label1.setBounds({40, 48, 0, 0});
    Label1.setFont({"MS Sans Serif", 96, true, false, platform::charsets::defaultSet});
    Label1.setColor(platform::colors::red);
}
