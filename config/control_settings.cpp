#include "config/control_settings.h"

#include "platform/forms/geometry.h"

std::int32_t startResAfter;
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
}
