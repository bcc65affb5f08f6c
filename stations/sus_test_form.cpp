#include "stations/sus_test_form.h"

Tsustest* sustest = nullptr;

Tsustest::Tsustest() : Form("sustest", "Tsustest") {
    setCaption("suspension");
    setWindowState(platform::WindowState::Maximized);
    setClientSize(1009, 704);

    Label1.setBounds({0, 16, 0, 0});
    Label1.setFont({"\xC1\xA5\xCA\xE9" /* 隶书 */, 96, true, false, platform::charsets::gb2312});
    Label1.setColor(platform::colors::green);
}
