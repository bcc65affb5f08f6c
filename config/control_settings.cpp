/*
 * Reads the non-caption settings of control.ini into ControlSettings and locates that file. Each
 * row of a field table names a section, a key and an accessor returning a typed pointer into a
 * ControlSettings; FieldReader converts the key's text according to that pointer's type and leaves
 * the default when the text does not convert. After the table, readControlSettings adjusts the
 * timing values, reads the numbered prompt texts and maps the charset names. It then replaces the
 * global settings in one assignment and reads the captions from the same file. settingsDir picks
 * the folder from the registry setting or the current directory.
 */
#include "config/control_settings.h"

#include "config/captions.h"
#include "config/number_text.h"
#include "config/registry_settings.h"
#include "platform/forms/geometry.h"

#include <filesystem>
#include <optional>
#include <variant>

namespace inspline {

// Starts at the member initializers' defaults, the same values setControlSettingsDefaults
// restores.
ControlSettings controlSettings;

// Every entry is filled with two blanks, then entry 0 is cleared because no msg0 key exists and
// that entry is never used.
std::array<std::string, 100> defaultPromptTexts() {
    std::array<std::string, 100> texts;
    texts.fill("  ");
    texts[0].clear();
    return texts;
}

void setControlSettingsDefaults() {
    // Assigning {} re-runs every member initializer, including the prompt texts; the captions are
    // left as they are.
    controlSettings = {};
}

namespace {

using Settings = ControlSettings;

// How a key's text becomes a setting; a text that is no number of the kind leaves the default.
using Target = std::variant<std::int32_t*, std::uint32_t*, float*, std::string*, bool*>;

// The member of a section's struct that a key sets.
template <auto section, auto member> Target at(Settings& settings) {
    // Parsed as (settings.*section).*member: the section struct inside settings, then the member
    // inside it. Each pair of template arguments gives its own instantiation, so a plain function
    // pointer can name any member of any section. A member whose type is none of Target's five
    // alternatives does not compile.
    return &(settings.*section.*member);
}

// One key of the file and the accessor of the member it sets.
struct Field {
    const char* section;
    const char* key;
    // A function rather than a pointer-to-member, because the members sit inside different nested
    // structs.
    Target (*member)(Settings&);
};

// Keys such as "font", "size", "DCB" and "line" occur in more than one section and are told apart
// only by the section. database/line sets an integer, report/line sets a text.
const Field fields[] = {
    {"tm_limit", "startResAfter", at<&Settings::timing, &TimingSettings::spinUpReadings>},
    {"tm_limit", "assertGoneAfter", at<&Settings::timing, &TimingSettings::vehicleGoneSeconds>},
    {"tm_limit", "time4braketest", at<&Settings::timing, &TimingSettings::brakeTestSeconds>},
    {"tm_limit", "time4tipsrollerrun", at<&Settings::timing, &TimingSettings::driveOffTipSeconds>},
    {"threshold", "WStableLimit", at<&Settings::thresholds, &ThresholdSettings::weightStableStep>},
    {"threshold", "AxleWeightLimit",
     at<&Settings::thresholds, &ThresholdSettings::axleWeightLimit>},
    {"key_default", "size", at<&Settings::buttons, &ButtonSettings::fontSize>},
    {"key_default", "font", at<&Settings::buttons, &ButtonSettings::fontName>},
    {"LEDScreen", "font", at<&Settings::ledScreen, &LedSettings::fontName>},
    {"LEDScreen", "size", at<&Settings::ledScreen, &LedSettings::fontHeight>},
    {"LEDScreen", "LEDid", at<&Settings::ledScreen, &LedSettings::address>},
    {"LEDScreen", "DCB", at<&Settings::ledScreen, &LedSettings::portSettings>},
    {"LEDScreen", "height", at<&Settings::ledScreen, &LedSettings::pixelHeight>},
    {"LEDScreen", "width", at<&Settings::ledScreen, &LedSettings::pixelWidth>},
    {"MEGA128", "DCB", at<&Settings::controller, &ControllerSettings::portSettings>},
    {"behavior", "recordwasterbook", at<&Settings::behaviour, &BehaviourSettings::recordHistory>},
    {"behavior", "judgeall", at<&Settings::behaviour, &BehaviourSettings::judgeAll>},
    {"behavior", "test4light", at<&Settings::behaviour, &BehaviourSettings::testLights>},
    // An installation whose results database is not the data source "testdata" names its own.
    {"database", "connection", at<&Settings::database, &DatabaseSettings::connection>},
    {"database", "resultskept", at<&Settings::database, &DatabaseSettings::resultsKeptNotice>},
    {"database", "resultswritten",
     at<&Settings::database, &DatabaseSettings::resultsWrittenNotice>},
    {"database", "resultrefused", at<&Settings::database, &DatabaseSettings::resultRefusedNotice>},
    {"database", "resultindoubt", at<&Settings::database, &DatabaseSettings::resultInDoubtNotice>},
    {"database", "journal", at<&Settings::database, &DatabaseSettings::journalFolder>},
    {"database", "line", at<&Settings::database, &DatabaseSettings::line>},
    {"database", "journaldamaged",
     at<&Settings::database, &DatabaseSettings::journalDamagedNotice>},
    {"database", "journalinuse", at<&Settings::database, &DatabaseSettings::journalInUseNotice>},
    {"database", "journalunwritable",
     at<&Settings::database, &DatabaseSettings::journalUnwritableNotice>},
    {"database", "resultnotstored",
     at<&Settings::database, &DatabaseSettings::resultNotStoredNotice>},
    {"ports", "controller", at<&Settings::ports, &PortNotices::controllerName>},
    {"ports", "ledscreen", at<&Settings::ports, &PortNotices::ledScreenName>},
    {"ports", "lost", at<&Settings::ports, &PortNotices::lostNotice>},
    {"ports", "back", at<&Settings::ports, &PortNotices::backNotice>},
    {"ports", "silent", at<&Settings::ports, &PortNotices::silentNotice>},
    {"ports", "nobooking", at<&Settings::ports, &PortNotices::noBookingNotice>},
    {"cutoff", "notice", at<&Settings::cutOff, &CutOffTexts::notice>},
    {"cutoff", "atend", at<&Settings::cutOff, &CutOffTexts::endNotice>},
    {"cutoff", "damaged", at<&Settings::cutOff, &CutOffTexts::damagedNotice>},
    {"cutoff", "notkept", at<&Settings::cutOff, &CutOffTexts::notKeptNotice>},
    {"cutoff", "booking", at<&Settings::cutOff, &CutOffTexts::booking>},
    {"cutoff", "start", at<&Settings::cutOff, &CutOffTexts::testStart>},
    {"report", "folder", at<&Settings::report, &ReportSettings::folder>},
    {"report", "notwritten", at<&Settings::report, &ReportSettings::notWrittenNotice>},
    {"report", "title", at<&Settings::report, &ReportSettings::title>},
    {"report", "station", at<&Settings::report, &ReportSettings::station>},
    {"report", "line", at<&Settings::report, &ReportSettings::line>},
    {"report", "plate", at<&Settings::report, &ReportSettings::plate>},
    {"report", "model", at<&Settings::report, &ReportSettings::model>},
    {"report", "owner", at<&Settings::report, &ReportSettings::owner>},
    {"report", "axles", at<&Settings::report, &ReportSettings::axles>},
    {"report", "tested", at<&Settings::report, &ReportSettings::tested>},
    {"report", "inspection", at<&Settings::report, &ReportSettings::inspection>},
    {"report", "first", at<&Settings::report, &ReportSettings::first>},
    {"report", "repeat", at<&Settings::report, &ReportSettings::repeat>},
    {"report", "sideslip", at<&Settings::report, &ReportSettings::sideSlip>},
    {"report", "weights", at<&Settings::report, &ReportSettings::weights>},
    {"report", "axle", at<&Settings::report, &ReportSettings::axle>},
    {"report", "left", at<&Settings::report, &ReportSettings::left>},
    {"report", "right", at<&Settings::report, &ReportSettings::right>},
    {"report", "axleload", at<&Settings::report, &ReportSettings::axleLoad>},
    {"report", "total", at<&Settings::report, &ReportSettings::total>},
    {"report", "value", at<&Settings::report, &ReportSettings::value>},
    {"report", "limit", at<&Settings::report, &ReportSettings::limit>},
    {"report", "result", at<&Settings::report, &ReportSettings::result>},
    {"report", "suspension", at<&Settings::report, &ReportSettings::suspension>},
    {"report", "absorption", at<&Settings::report, &ReportSettings::absorption>},
    {"report", "difference", at<&Settings::report, &ReportSettings::difference>},
    {"report", "brakes", at<&Settings::report, &ReportSettings::brakes>},
    {"report", "servicebrake", at<&Settings::report, &ReportSettings::serviceBrake>},
    {"report", "parkbrake", at<&Settings::report, &ReportSettings::parkBrake>},
    {"report", "imbalance", at<&Settings::report, &ReportSettings::imbalance>},
    {"report", "resistance", at<&Settings::report, &ReportSettings::resistance>},
    {"report", "efficiency", at<&Settings::report, &ReportSettings::efficiency>},
    {"report", "curve", at<&Settings::report, &ReportSettings::curve>},
    {"report", "vehiclechecks", at<&Settings::report, &ReportSettings::vehicleChecks>},
    {"report", "vehicleservice", at<&Settings::report, &ReportSettings::vehicleService>},
    {"report", "vehiclepark", at<&Settings::report, &ReportSettings::vehiclePark>},
    {"report", "passed", at<&Settings::report, &ReportSettings::passed>},
    {"report", "failed", at<&Settings::report, &ReportSettings::failed>},
    {"report", "nottested", at<&Settings::report, &ReportSettings::notTested>},
    {"report", "verdict", at<&Settings::report, &ReportSettings::verdict>},
    {"report", "seal", at<&Settings::report, &ReportSettings::seal>},
    {"report", "sealnumber", at<&Settings::report, &ReportSettings::sealNumber>},
    {"report", "notsealed", at<&Settings::report, &ReportSettings::notSealed>},
    {"report", "tampered", at<&Settings::report, &ReportSettings::tampered>},
    {"report", "sideslipmost", at<&Settings::report, &ReportSettings::sideSlipMost>},
    {"report", "absorptionleast", at<&Settings::report, &ReportSettings::absorptionLeast>},
    {"report", "absorptiondifferencemost",
     at<&Settings::report, &ReportSettings::absorptionDifferenceMost>},
};

// Holds the key's text, empty when the file has no such key.
struct FieldReader {
    std::optional<std::string> text;

    void operator()(std::int32_t* member) const {
        // A missing key and a text wholeNumber rejects both leave the default.
        if (const auto value = text ? wholeNumber(*text) : std::nullopt) {
            *member = *value;
        }
    }
    // Read as a signed number and kept as its bits, as the file's reader always has.
    void operator()(std::uint32_t* member) const {
        // The conversion is modular: a text of -1 is stored as 4294967295.
        if (const auto value = text ? wholeNumber(*text) : std::nullopt) {
            *member = static_cast<std::uint32_t>(*value);
        }
    }
    void operator()(float* member) const {
        if (const auto value = text ? realNumber(*text) : std::nullopt) {
            *member = *value;
        }
    }
    // A present but empty value replaces the default with an empty text.
    void operator()(std::string* member) const {
        if (text) {
            *member = *text;
        }
    }
    // Unlike the other kinds, a missing key also assigns, giving false. Only the exact text "yes"
    // gives true, so "Yes" or "1" gives false.
    void operator()(bool* member) const { *member = text.value_or("no") == "yes"; }
};

// A missing key counts as "THAI_CHARSET". Names compare exactly, and any other name gives the ANSI
// set.
std::int32_t charsetOf(const platform::SettingsFile& file, const char* section) {
    const std::string name = file.read(section, "charset").value_or("THAI_CHARSET");
    return name == "THAI_CHARSET"     ? platform::charsets::thai
           : name == "GB2312_CHARSET" ? platform::charsets::gb2312
                                      : platform::charsets::ansi;
}

} // namespace

std::string settingsDir() {
    // The registry value is used as it stands, with no check that the folder exists.
    if (!registrySettings.dir4inifile.empty()) {
        return registrySettings.dir4inifile;
    }
    // Taken at the time of the call, so it follows any change of the working directory made
    // before.
    return std::filesystem::current_path().string();
}

std::string controlSettingsPath() {
    return settingsDir() + "\\control.ini";
}

// The file is read into a local value built from the defaults, so keys absent from the file fall
// back to built-in values rather than to earlier settings. The global changes only at the end, so
// a reader never sees half-read settings.
void readControlSettings(const platform::SettingsFile& file) {
    Settings read;
    for (const Field& field : fields) {
        // The accessor gives this row's typed pointer into read, and std::visit picks the
        // FieldReader overload for that pointer type.
        std::visit(FieldReader{file.read(field.section, field.key)}, field.member(read));
    }
    // The timing values adjusted into their ranges; the limits compare unsigned, so a negative
    // value is not raised.
    TimingSettings& timing = read.timing;
    // Accepts only 1.5 to 3.0 seconds. A value outside that range is reset to 2.2, not to the
    // nearer bound: 4.0 and 1.0 both become 2.2. Written as !(x >= 1.5f), a NaN is reset as well.
    if (timing.driveOffTipSeconds > 3.0f || !(timing.driveOffTipSeconds >= 1.5f)) {
        timing.driveOffTipSeconds = 2.2f;
    }
    // Only a lower bound applies: 5 becomes 7, while 20 is kept.
    if (timing.brakeTestSeconds < 7) {
        timing.brakeTestSeconds = 7;
    }
    // Raises a value of 0 to 3 to 4; larger values are kept.
    if (timing.vehicleGoneSeconds < 4) {
        timing.vehicleGoneSeconds = 4;
    }
    std::array<std::string, 100>& texts = read.guidance.texts;
    // Reads msg1..msg99. A missing key keeps the two-blank default, and entry 0 stays empty.
    for (std::size_t n = 1; n < texts.size(); ++n) {
        // The key is "msg" followed by the index, e.g. msg16 for Guidance::axle.
        if (auto text = file.read("prompt", "msg" + std::to_string(n))) {
            texts[n] = *text;
        }
    }
    read.charsets.text = charsetOf(file, "prompt");
    read.charsets.input = charsetOf(file, "login");
    // The one write of the global; the captions are read only after it, from the same file.
    controlSettings = read;
    // Replaces every caption, each missing key at its English default.
    captions = readCaptions(file);
}

} // namespace inspline
