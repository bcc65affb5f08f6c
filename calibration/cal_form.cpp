#include "calibration/cal_form.h"

Tcalform* calform = nullptr;

// Fills the screen; the weigher group sits in the middle, left column first.
Tcalform::Tcalform() : Form("calform", "Tcalform") {
    setWindowState(platform::WindowState::Maximized);
    setClientSize(1280, 1024);
    Label6.setFontCharset(platform::charsets::gb2312);
    Label7.setFontCharset(platform::charsets::gb2312);
    Edit8.setFontCharset(platform::charsets::gb2312);
    Button7.setFontCharset(platform::charsets::gb2312);
    GroupBox2.setFontCharset(platform::charsets::gb2312);

    GroupBox2.setBounds({240, 400, 800, 200});
    GroupBox2.setCaption("\xD0\xFC\xBC\xDC" /* 悬架 */);
    Label6.setBounds({200, 24, 0, 0});
    Label6.setCaption("\xD7\xF3\xB2\xE0" /* 左侧 */);
    Label7.setBounds({480, 24, 0, 0});
    Label7.setCaption("\xD3\xD2\xB2\xE0" /* 右侧 */);
    Edit7.setBounds({480, 56, 120, 24});
    Edit15.setBounds({480, 96, 120, 24});
    Edit8.setBounds({480, 136, 120, 24});
    Edit8.setText("0");
    Edit8.setHint(
        "\xD4\xDA\xB4\xCB\xCA\xE4\xC8\xEB\xD3\xD2\xB2\xE0\xD0\xFC\xBC\xDC\xCC\xA8\xB5\xB1\xC7"
        "\xB0\xD4\xD8\xD6\xCA\xC1\xBF,\xD0\xEB\xB4\xF3\xD3\xDA"
        "199kg" /* 在此输入右侧悬架台当前载质量,须大于199kg */);
    Button7.setBounds({620, 134, 80, 28});
    Button7.setCaption("\xC8\xB7\xB6\xA8" /* 确定 */);
    Button7.setEnabled(false);

    CheckBox1.setBounds({240, 624, 200, 24});
    CheckBox1.setCaption("chkbox1");
}
