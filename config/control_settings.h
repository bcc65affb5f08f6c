#pragma once

#include "platform/settings_file.h"

#include <array>
#include <cstdint>
#include <string>

// Settings of control.ini that are not captions, named after their keys where the key names
// them. Read once while the main window is built; touched only on the user-interface thread.

// tm_limit
extern std::int32_t startResAfter;
extern std::uint32_t assertGoneAfter;
extern std::uint32_t time4braketest;
extern float time4tipsrollerrun;
// threshold
extern std::int32_t WStableLimit;
extern std::int32_t AxleWeightLimit;
// key_default: the main window's three buttons (size in points).
extern std::int32_t buttonFontSize;
extern std::string buttonFontName;
// LEDScreen
extern std::string ledFontName;
extern std::int32_t ledFontHeight;
extern std::int32_t LEDid;
extern std::string ledPortSettings;
extern std::int32_t ledPixelHeight;
extern std::int32_t ledPixelWidth;
// MEGA128
extern std::string controllerPortSettings;
// behavior: on only for the exact text "yes".
extern bool recordwasterbook;
extern bool judgeall;
extern bool test4light;
// prompt: guidance text n is key msg<n>, index 1..99 (entry 0 unused).
extern std::array<std::string, 100> promptText;
// Font character sets: prompt/charset for configurable labels, login/charset for the
// booking window's input boxes.
extern std::int32_t textCharset;
extern std::int32_t inputCharset;
// database/connection: the results database's connection text, the data source "testdata"
// with the user "postgres" unless the file names another one.
inline constexpr const char* defaultDatabaseConnection = "DSN=testdata;UID=postgres;PWD=48310936";
extern std::string databaseConnection;

// Every setting above to its built-in default: what the line runs with when the file, a
// section or a key is missing.
void setControlSettingsDefaults();

// The folder of control.ini and the inspection item list: the registry's dir4inifile when it
// is set, else the whole current directory.
std::string settingsDir();
// control.ini in settingsDir().
std::string controlSettingsPath();
// Every setting above and every caption from the file, each missing or unreadable one at its
// default, the timing values adjusted into their ranges.
void readControlSettings(const platform::SettingsFile& file);
