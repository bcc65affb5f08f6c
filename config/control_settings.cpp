#include "config/control_settings.h"

#include "config/captions.h"
#include "config/number_text.h"
#include "config/registry_settings.h"
#include "platform/forms/geometry.h"

#include <filesystem>
#include <optional>
#include <variant>

namespace inspline {

ControlSettings controlSettings;

std::array<std::string, 100> defaultPromptTexts() {
    std::array<std::string, 100> texts;
    texts.fill("  ");
    texts[0].clear();
    return texts;
}

void setControlSettingsDefaults() {
    controlSettings = {};
}

namespace {

using Settings = ControlSettings;

// How a key's text becomes a setting; a text that is no number of the kind leaves the default.
using Member = std::variant<std::int32_t Settings::*, std::uint32_t Settings::*, float Settings::*,
                            std::string Settings::*, bool Settings::*>;

struct Field {
    const char* section;
    const char* key;
    Member member;
};

const Field fields[] = {
    {"tm_limit", "startResAfter", &Settings::startResAfter},
    {"tm_limit", "assertGoneAfter", &Settings::assertGoneAfter},
    {"tm_limit", "time4braketest", &Settings::time4braketest},
    {"tm_limit", "time4tipsrollerrun", &Settings::time4tipsrollerrun},
    {"threshold", "WStableLimit", &Settings::WStableLimit},
    {"threshold", "AxleWeightLimit", &Settings::AxleWeightLimit},
    {"key_default", "size", &Settings::buttonFontSize},
    {"key_default", "font", &Settings::buttonFontName},
    {"LEDScreen", "font", &Settings::ledFontName},
    {"LEDScreen", "size", &Settings::ledFontHeight},
    {"LEDScreen", "LEDid", &Settings::LEDid},
    {"LEDScreen", "DCB", &Settings::ledPortSettings},
    {"LEDScreen", "height", &Settings::ledPixelHeight},
    {"LEDScreen", "width", &Settings::ledPixelWidth},
    {"MEGA128", "DCB", &Settings::controllerPortSettings},
    {"behavior", "recordwasterbook", &Settings::recordwasterbook},
    {"behavior", "judgeall", &Settings::judgeall},
    {"behavior", "test4light", &Settings::test4light},
    // An installation whose results database is not the data source "testdata" names its own.
    {"database", "connection", &Settings::databaseConnection},
    {"database", "resultskept", &Settings::resultsKeptNotice},
    {"database", "resultswritten", &Settings::resultsWrittenNotice},
    {"database", "resultrefused", &Settings::resultRefusedNotice},
    {"database", "resultindoubt", &Settings::resultInDoubtNotice},
    {"database", "journal", &Settings::journalFolder},
    {"database", "journaldamaged", &Settings::journalDamagedNotice},
    {"database", "journalinuse", &Settings::journalInUseNotice},
    {"database", "journalunwritable", &Settings::journalUnwritableNotice},
    {"database", "resultnotstored", &Settings::resultNotStoredNotice},
    {"ports", "controller", &Settings::controllerName},
    {"ports", "ledscreen", &Settings::ledScreenName},
    {"ports", "lost", &Settings::portLostNotice},
    {"ports", "back", &Settings::portBackNotice},
    {"ports", "silent", &Settings::boardSilentNotice},
    {"ports", "nobooking", &Settings::noBookingNotice},
    {"report", "folder", &Settings::reportFolder},
    {"report", "notwritten", &Settings::reportNotWrittenNotice},
    {"report", "title", &Settings::reportTitle},
    {"report", "station", &Settings::reportStation},
    {"report", "line", &Settings::reportLine},
    {"report", "plate", &Settings::reportPlate},
    {"report", "model", &Settings::reportModel},
    {"report", "owner", &Settings::reportOwner},
    {"report", "axles", &Settings::reportAxles},
    {"report", "tested", &Settings::reportTested},
    {"report", "inspection", &Settings::reportInspection},
    {"report", "first", &Settings::reportFirst},
    {"report", "repeat", &Settings::reportRepeat},
    {"report", "sideslip", &Settings::reportSideSlip},
    {"report", "weights", &Settings::reportWeights},
    {"report", "axle", &Settings::reportAxle},
    {"report", "left", &Settings::reportLeft},
    {"report", "right", &Settings::reportRight},
    {"report", "axleload", &Settings::reportAxleLoad},
    {"report", "total", &Settings::reportTotal},
    {"report", "value", &Settings::reportValue},
    {"report", "limit", &Settings::reportLimit},
    {"report", "result", &Settings::reportResult},
    {"report", "suspension", &Settings::reportSuspension},
    {"report", "absorption", &Settings::reportAbsorption},
    {"report", "difference", &Settings::reportDifference},
    {"report", "brakes", &Settings::reportBrakes},
    {"report", "servicebrake", &Settings::reportServiceBrake},
    {"report", "parkbrake", &Settings::reportParkBrake},
    {"report", "imbalance", &Settings::reportImbalance},
    {"report", "resistance", &Settings::reportResistance},
    {"report", "efficiency", &Settings::reportEfficiency},
    {"report", "curve", &Settings::reportCurve},
    {"report", "vehiclechecks", &Settings::reportVehicleChecks},
    {"report", "vehicleservice", &Settings::reportVehicleService},
    {"report", "vehiclepark", &Settings::reportVehiclePark},
    {"report", "passed", &Settings::reportPassed},
    {"report", "failed", &Settings::reportFailed},
    {"report", "nottested", &Settings::reportNotTested},
    {"report", "verdict", &Settings::reportVerdict},
    {"report", "sideslipmost", &Settings::reportSideSlipMost},
    {"report", "absorptionleast", &Settings::reportAbsorptionLeast},
    {"report", "absorptiondifferencemost", &Settings::reportAbsorptionDifferenceMost},
};

struct FieldReader {
    Settings& settings;
    std::optional<std::string> text;

    void operator()(std::int32_t Settings::*member) const {
        if (const auto value = text ? wholeNumber(*text) : std::nullopt) {
            settings.*member = *value;
        }
    }
    // Read as a signed number and kept as its bits, as the file's reader always has.
    void operator()(std::uint32_t Settings::*member) const {
        if (const auto value = text ? wholeNumber(*text) : std::nullopt) {
            settings.*member = static_cast<std::uint32_t>(*value);
        }
    }
    void operator()(float Settings::*member) const {
        if (const auto value = text ? realNumber(*text) : std::nullopt) {
            settings.*member = *value;
        }
    }
    void operator()(std::string Settings::*member) const {
        if (text) {
            settings.*member = *text;
        }
    }
    void operator()(bool Settings::*member) const {
        settings.*member = text.value_or("no") == "yes";
    }
};

std::int32_t charsetOf(const platform::SettingsFile& file, const char* section) {
    const std::string name = file.read(section, "charset").value_or("THAI_CHARSET");
    return name == "THAI_CHARSET"     ? platform::charsets::thai
           : name == "GB2312_CHARSET" ? platform::charsets::gb2312
                                      : platform::charsets::ansi;
}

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
    Settings read;
    for (const Field& field : fields) {
        std::visit(FieldReader{read, file.read(field.section, field.key)}, field.member);
    }
    // The timing values adjusted into their ranges; the limits compare unsigned, so a negative
    // value is not raised.
    if (read.time4tipsrollerrun > 3.0f || !(read.time4tipsrollerrun >= 1.5f)) {
        read.time4tipsrollerrun = 2.2f;
    }
    if (read.time4braketest < 7) {
        read.time4braketest = 7;
    }
    if (read.assertGoneAfter < 4) {
        read.assertGoneAfter = 4;
    }
    for (std::size_t n = 1; n < read.promptText.size(); ++n) {
        if (auto text = file.read("prompt", "msg" + std::to_string(n))) {
            read.promptText[n] = *text;
        }
    }
    read.textCharset = charsetOf(file, "prompt");
    read.inputCharset = charsetOf(file, "login");
    controlSettings = read;
    captions = readCaptions(file);
}

} // namespace inspline
