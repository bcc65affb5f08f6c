#include "config/control_settings.h"

#include "config/captions.h"
#include "config/number_text.h"
#include "config/registry_settings.h"
#include "platform/forms/geometry.h"

#include <filesystem>
#include <optional>

std::int32_t startResAfter;
std::string databaseConnection = defaultDatabaseConnection;
std::uint32_t assertGoneAfter;
std::uint32_t time4braketest;
float time4tipsrollerrun;
std::int32_t WStableLimit;
std::int32_t AxleWeightLimit;
std::int32_t buttonFontSize;
std::string buttonFontName;
std::string ledFontName;
std::int32_t ledFontHeight;
std::int32_t LEDid;
std::string ledPortSettings;
std::int32_t ledPixelHeight;
std::int32_t ledPixelWidth;
std::string controllerPortSettings;
bool recordwasterbook;
bool judgeall;
bool test4light;
std::array<std::string, 100> promptText;
std::int32_t textCharset;
std::int32_t inputCharset;

void setControlSettingsDefaults() {
    startResAfter = 30;
    assertGoneAfter = 8;
    time4braketest = 8;
    time4tipsrollerrun = 2.2f;
    WStableLimit = 10;
    AxleWeightLimit = 100;
    buttonFontSize = 24;
    buttonFontName = "ms sans serif";
    ledFontName = "ms sans serif";
    ledFontHeight = 16;
    LEDid = 1;
    ledPortSettings = "115200,N,8,1";
    ledPixelHeight = 16;
    ledPixelWidth = 128;
    controllerPortSettings = "57600,N,8,1";
    recordwasterbook = false;
    judgeall = false;
    test4light = false;
    promptText.fill("  ");
    promptText[0].clear();
    // The default text "THAI_CHARSET".
    textCharset = platform::charsets::thai;
    inputCharset = platform::charsets::thai;
    databaseConnection = defaultDatabaseConnection;
}

namespace {

class Reader {
public:
    explicit Reader(const platform::SettingsFile& file) : file_(file) {}

    void integer(const char* section, const char* key, std::int32_t& into) const {
        if (auto text = file_.read(section, key)) {
            if (auto value = wholeNumber(*text)) {
                into = *value;
            }
        }
    }
    void unsignedInteger(const char* section, const char* key, std::uint32_t& into) const {
        auto value = static_cast<std::int32_t>(into);
        integer(section, key, value);
        into = static_cast<std::uint32_t>(value);
    }
    void real(const char* section, const char* key, float& into) const {
        if (auto text = file_.read(section, key)) {
            if (auto value = realNumber(*text)) {
                into = *value;
            }
        }
    }
    void text(const char* section, const char* key, std::string& into) const {
        if (auto value = file_.read(section, key)) {
            into = *value;
        }
    }
    void flag(const char* section, const char* key, bool& into) const {
        into = file_.read(section, key).value_or("no") == "yes";
    }
    void charset(const char* section, const char* key, std::int32_t& into) const {
        const std::string name = file_.read(section, key).value_or("THAI_CHARSET");
        into = name == "THAI_CHARSET"     ? platform::charsets::thai
               : name == "GB2312_CHARSET" ? platform::charsets::gb2312
                                          : platform::charsets::ansi;
    }

private:
    const platform::SettingsFile& file_;
};

} // namespace

std::string settingsDir() {
    if (!registrySettings.dir4inifile.empty()) {
        return registrySettings.dir4inifile;
    }
    return std::filesystem::current_path().string();
}

std::string controlSettingsPath() {
    return settingsDir() + "\\control.ini";
}

void readControlSettings(const platform::SettingsFile& file) {
    setControlSettingsDefaults();
    const Reader read(file);
    read.integer("tm_limit", "startResAfter", startResAfter);
    read.unsignedInteger("tm_limit", "assertGoneAfter", assertGoneAfter);
    read.unsignedInteger("tm_limit", "time4braketest", time4braketest);
    read.real("tm_limit", "time4tipsrollerrun", time4tipsrollerrun);
    // In this order, right after the timing keys; the limits compare unsigned, so a negative
    // value is not raised.
    if (time4tipsrollerrun > 3.0f || !(time4tipsrollerrun >= 1.5f)) {
        time4tipsrollerrun = 2.2f;
    }
    if (time4braketest < 7) {
        time4braketest = 7;
    }
    if (assertGoneAfter < 4) {
        assertGoneAfter = 4;
    }
    read.integer("threshold", "WStableLimit", WStableLimit);
    read.integer("threshold", "AxleWeightLimit", AxleWeightLimit);
    read.integer("key_default", "size", buttonFontSize);
    read.text("key_default", "font", buttonFontName);
    read.text("LEDScreen", "font", ledFontName);
    read.integer("LEDScreen", "size", ledFontHeight);
    read.integer("LEDScreen", "LEDid", LEDid);
    read.text("LEDScreen", "DCB", ledPortSettings);
    read.integer("LEDScreen", "height", ledPixelHeight);
    read.integer("LEDScreen", "width", ledPixelWidth);
    read.text("MEGA128", "DCB", controllerPortSettings);
    read.flag("behavior", "recordwasterbook", recordwasterbook);
    read.flag("behavior", "judgeall", judgeall);
    read.flag("behavior", "test4light", test4light);
    for (int n = 1; n <= 99; ++n) {
        read.text("prompt", ("msg" + std::to_string(n)).c_str(), promptText[n]);
    }
    read.charset("prompt", "charset", textCharset);
    read.charset("login", "charset", inputCharset);
    // An installation whose results database is not the data source "testdata" names its own.
    read.text("database", "connection", databaseConnection);
    captions = readCaptions(file);
}
