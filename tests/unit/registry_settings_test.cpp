/*
 * Checks how the registry settings are read, converted, written and ordered at startup.
 * TestRegistry extends the in-memory registry: it logs every read as "key\name" and can throw on
 * string writes. TestServices hands that registry to the code under test, and the RegistrySettings
 * fixture installs those services for the length of each test. RegistryAtStart also builds an
 * Application with its line forms, so the tests can see which values a real start reads, in what
 * order, and what it does with them.
 */
#include "config/registry_settings.h"
#include "core/line_forms.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/headless/headless_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace inspline {

using namespace platform;

namespace {

// Records what is read and can refuse every write, as a key without write access does.
class TestRegistry : public MemoryRegistry {
public:
    // Every lookup is logged before it is passed on, including names that are not stored. The
    // order tests compare this log entry by entry.
    Value read(const std::string& key, const std::string& name) override {
        reads.push_back(key + '\\' + name);
        return MemoryRegistry::read(key, name);
    }
    void writeString(const std::string& key, const std::string& name,
                     const std::string& value) override {
        // Only this string write can be refused. writeOther goes straight to the base class, so a
        // test can still store a non-text value while refuseWrites is set.
        if (refuseWrites) {
            throw Exception("Access denied to " + key);
        }
        MemoryRegistry::writeString(key, name, value);
    }
    // Reads through the base class, so checking what was stored adds nothing to reads.
    std::string text(const std::string& name) { return MemoryRegistry::read("Dorvex", name).text; }

    std::vector<std::string> reads;
    bool refuseWrites = false;
};

// Only the registry is replaced; every other service comes from HeadlessServices.
class TestServices : public HeadlessServices {
public:
    Registry& registry() override { return testRegistry; }
    TestRegistry testRegistry;
};

class RegistrySettings : public ::testing::Test {
protected:
    // The services are uninstalled in the destructor, so no later test reaches this fixture's
    // services after they are destroyed.
    RegistrySettings() { installServices(&services); }
    ~RegistrySettings() override { installServices(nullptr); }

    TestServices services;
    // Declared after services, so it binds to a member that is already constructed.
    TestRegistry& registry = services.testRegistry;
};

// Each getter reads the global at call time, so one table serves every row after any reread. Each
// value is widened to double for comparison.
const std::map<std::string, std::function<double()>> numbers{
    {"XScaleL", [] { return registrySettings.XScaleL; }},
    {"XScaleR", [] { return registrySettings.XScaleR; }},
    {"BScaleL", [] { return registrySettings.BScaleL; }},
    {"BScaleR", [] { return registrySettings.BScaleR; }},
    {"SScale", [] { return registrySettings.SScale; }},
    {"Bfactor", [] { return registrySettings.Bfactor; }},
    {"Sfactor", [] { return registrySettings.Sfactor; }},
    {"adjratio", [] { return registrySettings.adjratio; }},
    {"dedicWeigher", [] { return registrySettings.dedicWeigher; }},
    {"heartbeat", [] { return registrySettings.heartbeat; }},
    {"keptdays", [] { return registrySettings.keptdays; }},
    {"ReTestTimes", [] { return registrySettings.ReTestTimes; }},
    {"resCount", [] { return registrySettings.resCount; }},
    {"Polarity", [] { return registrySettings.Polarity; }},
    {"roundn", [] { return registrySettings.roundn; }},
    {"roundw", [] { return registrySettings.roundw; }},
};

// missing stores nothing, text stores the string as given, and number stores a value that is not
// text through writeOther.
enum class Stored { missing, text, number };

TEST_F(RegistrySettings, EachValueIsConvertedOrTakesItsDefault) {
    // Each row gives the stored form and the value expected after both readers run. "", "12a" and
    // " 12" all leave XScaleL at 10000, so only whole text converts. "2147483647" is kept but
    // "2147483648" falls back. resCount keeps 1 through 1000 and gives 20 otherwise. heartbeat
    // gives 100 for 0 or less. adjratio keeps 0 and 0.29 but gives 0 for 0.3, -0.1 and nan.
    // Polarity gives 1 for "0" or "yes" and -1 otherwise. The expected 0.95f and 0.29f are float
    // literals because the getters widen a float setting.
    const struct {
        const char* name;
        Stored stored;
        const char* text;
        double expected;
    } cases[] = {
        {"XScaleL", Stored::text, "12345", 12345},
        {"XScaleL", Stored::text, "", 10000},
        {"XScaleL", Stored::text, "12a", 10000},
        {"XScaleL", Stored::text, " 12", 10000},
        {"XScaleL", Stored::number, "", 10000},
        {"XScaleR", Stored::text, "9800", 9800},
        {"BScaleL", Stored::text, "-7", -7},
        {"BScaleR", Stored::text, "10100", 10100},
        {"SScale", Stored::text, "2147483647", 2147483647},
        {"SScale", Stored::text, "2147483648", 10000},
        {"Bfactor", Stored::text, "0.95", 0.95f},
        {"Bfactor", Stored::text, "inf", 1.0},
        {"Sfactor", Stored::text, "1.5", 1.5},
        {"Sfactor", Stored::text, "0,9", 1.0},
        {"Sfactor", Stored::text, "abc", 1.0},
        {"adjratio", Stored::text, "0.29", 0.29f},
        {"adjratio", Stored::text, "0", 0},
        {"adjratio", Stored::text, "0.3", 0},
        {"adjratio", Stored::text, "-0.1", 0},
        {"adjratio", Stored::text, "nan", 0},
        {"dedicWeigher", Stored::text, "0", 0},
        {"dedicWeigher", Stored::missing, "", 1},
        {"heartbeat", Stored::text, "50", 50},
        {"heartbeat", Stored::text, "1", 1},
        {"heartbeat", Stored::text, "abc", 100},
        {"heartbeat", Stored::text, "0", 100},
        {"heartbeat", Stored::text, "-5", 100},
        {"heartbeat", Stored::number, "", 100},
        {"keptdays", Stored::text, "3", 3},
        {"ReTestTimes", Stored::text, "4", 4},
        {"resCount", Stored::text, "8", 8},
        {"resCount", Stored::text, "1", 1},
        {"resCount", Stored::text, "1000", 1000},
        {"resCount", Stored::text, "1001", 20},
        {"resCount", Stored::text, "2000000000", 20},
        {"resCount", Stored::text, "0", 20},
        {"resCount", Stored::text, "-3", 20},
        {"Polarity", Stored::missing, "", -1},
        {"Polarity", Stored::text, "", -1},
        {"Polarity", Stored::text, "1", -1},
        {"Polarity", Stored::text, "0", 1},
        {"Polarity", Stored::text, "yes", 1},
        {"Polarity", Stored::number, "", -1},
        {"roundn", Stored::text, "20", 20},
        {"roundn", Stored::text, "x", 10},
        {"roundw", Stored::text, "2", 2},
        {"roundw", Stored::missing, "", 5},
    };
    for (const auto& c : cases) {
        // Cleared for every row, so no earlier row's value is read back.
        registry.clear();
        if (c.stored == Stored::text) {
            registry.writeString("Dorvex", c.name, c.text);
        } else if (c.stored == Stored::number) {
            registry.writeOther("Dorvex", c.name);
        }
        readRegistrySettings();
        // Both readers run because roundn and roundw come only from the construction reader.
        readConstructionRegistrySettings();
        // The message names the setting and its text, so a failing row can be identified.
        EXPECT_EQ(numbers.at(c.name)(), c.expected) << c.name << " \"" << c.text << '"';
    }
}

TEST_F(RegistrySettings, TextsAreTakenAsTheyAreAndPortNamesUpperCased) {
    registry.writeString("Dorvex", "dir4inifile", "D:\\line\\");
    // These bytes must come back exactly as stored; this reader does no code page conversion.
    registry.writeString("Dorvex", "leadstring",
                         "\xBE\xA9"
                         "A");
    registry.writeString("Dorvex", "MEGA128_1", "com3");
    // A value that is not text gives an empty port name.
    registry.writeOther("Dorvex", "LEDscr1");
    readRegistrySettings();
    readConstructionRegistrySettings();
    EXPECT_EQ(registrySettings.dir4inifile, "D:\\line\\");
    EXPECT_EQ(registrySettings.leadstring, "\xBE\xA9"
                                           "A");
    EXPECT_EQ(readPortName("MEGA128_1"), "COM3");
    EXPECT_EQ(readPortName("LEDscr1"), "");

    // After the key is cleared, both texts must become empty rather than keep the previous read.
    registry.clear();
    readRegistrySettings();
    readConstructionRegistrySettings();
    EXPECT_EQ(registrySettings.dir4inifile, "");
    EXPECT_EQ(registrySettings.leadstring, "");
}

TEST_F(RegistrySettings, ScaleFactorsAreWrittenTruncatedAndTakeEffectAtOnce) {
    // Factors are truncated toward zero: 10234.9 is stored as "10234", -3.7 as "-3" and 0.4 as
    // "0".
    const struct {
        ScaleFactor which;
        const char* name;
        std::int32_t* variable;
        double factor;
        const char* text;
    } cases[] = {
        {ScaleFactor::XScaleL, "XScaleL", &registrySettings.XScaleL, 10234.9, "10234"},
        {ScaleFactor::XScaleR, "XScaleR", &registrySettings.XScaleR, 9999.0, "9999"},
        {ScaleFactor::BScaleL, "BScaleL", &registrySettings.BScaleL, 10500.5, "10500"},
        {ScaleFactor::BScaleR, "BScaleR", &registrySettings.BScaleR, -3.7, "-3"},
        {ScaleFactor::SScale, "SScale", &registrySettings.SScale, 0.4, "0"},
    };
    for (const auto& c : cases) {
        registry.clear();
        // Reads first, so each row starts from the defaults.
        readRegistrySettings();
        writeScaleFactor(c.which, c.factor);
        EXPECT_EQ(registry.text(c.name), c.text) << c.name;
        // The global changes as soon as the write is made, not only at the next read.
        EXPECT_EQ(std::to_string(*c.variable), c.text) << c.name;
        // Rereading must give the same value, so the stored text and the variable agree.
        readRegistrySettings();
        EXPECT_EQ(std::to_string(*c.variable), c.text) << c.name << " at the next start";
    }
}

TEST_F(RegistrySettings, AFactorThatCannotBeStoredChangesNothing) {
    registry.writeString("Dorvex", "BScaleL", "10100");
    readRegistrySettings();
    // 3e9 and -3e9 lie outside the int32 range and nan has no integer value, so each write must
    // throw.
    for (double factor : {3e9, -3e9, std::nan("")}) {
        EXPECT_THROW(writeScaleFactor(ScaleFactor::BScaleL, factor), Exception) << factor;
    }
    registry.refuseWrites = true;
    EXPECT_THROW(writeScaleFactor(ScaleFactor::BScaleL, 9000.0), Exception);
    // After each failure, both the variable and the stored text still hold 10100.
    EXPECT_EQ(registrySettings.BScaleL, 10100);
    EXPECT_EQ(registry.text("BScaleL"), "10100");
}

class RegistryAtStart : public RegistrySettings {
protected:
    // Runs before the base destructor uninstalls the services, so the Application is destroyed
    // while they are still installed.
    ~RegistryAtStart() override { app.reset(); }

    // Destroys any earlier Application before making a new one and clears the log, so reads
    // records only this start.
    void start() {
        app.reset();
        registry.reads.clear();
        app = std::make_unique<Application>("inspline");
        createLineForms(*app);
    }

    std::unique_ptr<Application> app;
};

TEST_F(RegistryAtStart, CreateEventValuesFirstThenTheConstructors) {
    const std::vector<std::string> createGroup{
        "Dorvex\\XScaleL",      "Dorvex\\XScaleR",   "Dorvex\\BScaleL",  "Dorvex\\BScaleR",
        "Dorvex\\SScale",       "Dorvex\\Bfactor",   "Dorvex\\Sfactor",  "Dorvex\\adjratio",
        "Dorvex\\dedicWeigher", "Dorvex\\heartbeat", "Dorvex\\keptdays", "Dorvex\\dir4inifile",
        "Dorvex\\ReTestTimes",  "Dorvex\\resCount",  "Dorvex\\Polarity"};
    const std::vector<std::string> constructorGroup{"Dorvex\\leadstring", "Dorvex\\roundn",
                                                    "Dorvex\\roundw"};
    start();
    const std::vector<std::string>& reads = registry.reads;
    // Other reads may fall between the two groups. Only the first createGroup.size() reads and the
    // last constructorGroup.size() reads must match exactly.
    ASSERT_GE(reads.size(), createGroup.size() + constructorGroup.size());
    EXPECT_EQ(std::vector<std::string>(reads.begin(), reads.begin() + createGroup.size()),
              createGroup);
    EXPECT_EQ(std::vector<std::string>(reads.end() - constructorGroup.size(), reads.end()),
              constructorGroup);
}

TEST_F(RegistryAtStart, AStartTakesTheKeyAndAStartWithoutItTheDefaults) {
    for (const char* name : {"XScaleL", "XScaleR", "BScaleL", "BScaleR", "SScale"}) {
        registry.writeString("Dorvex", name, "9000");
    }
    const std::map<std::string, std::string> others{
        {"Bfactor", "2"},       {"Sfactor", "3"},  {"adjratio", "0.1"},  {"dedicWeigher", "2"},
        {"heartbeat", "50"},    {"keptdays", "9"}, {"ReTestTimes", "3"}, {"resCount", "30"},
        {"Polarity", "0"},      {"roundn", "1"},   {"roundw", "1"},      {"leadstring", "AB"},
        {"dir4inifile", "C:\\"}};
    for (const auto& [name, text] : others) {
        registry.writeString("Dorvex", name, text);
    }
    start();
    EXPECT_EQ(registrySettings.SScale, 9000);
    EXPECT_EQ(registrySettings.heartbeat, 50u);
    // The stored "0" for Polarity gives 1.
    EXPECT_EQ(registrySettings.Polarity, 1);
    EXPECT_EQ(registrySettings.roundn, 1);
    EXPECT_EQ(registrySettings.leadstring, "AB");

    // With the key emptied, a second start must give every default, whatever the first start set.
    registry.clear();
    start();
    for (std::int32_t scale :
         {registrySettings.XScaleL, registrySettings.XScaleR, registrySettings.BScaleL,
          registrySettings.BScaleR, registrySettings.SScale}) {
        EXPECT_EQ(scale, 10000);
    }
    EXPECT_EQ(registrySettings.Bfactor, 1.0f);
    EXPECT_EQ(registrySettings.Sfactor, 1.0f);
    EXPECT_EQ(registrySettings.adjratio, 0.0f);
    EXPECT_EQ(registrySettings.dedicWeigher, 1);
    EXPECT_EQ(registrySettings.heartbeat, 100u);
    EXPECT_EQ(registrySettings.keptdays, 7);
    EXPECT_EQ(registrySettings.dir4inifile, "");
    EXPECT_EQ(registrySettings.ReTestTimes, 2);
    EXPECT_EQ(registrySettings.resCount, 20);
    EXPECT_EQ(registrySettings.Polarity, -1);
    EXPECT_EQ(registrySettings.leadstring, "");
    EXPECT_EQ(registrySettings.roundn, 10);
    EXPECT_EQ(registrySettings.roundw, 5);
}

TEST_F(RegistryAtStart, ANewPolarityTakesEffectOnlyAtTheNextStart) {
    start();
    ASSERT_EQ(registrySettings.Polarity, -1);
    // The write stores "0" at once, but the setting keeps -1 until the next start reads it back as
    // 1.
    writePolarity(false);
    EXPECT_EQ(registry.text("Polarity"), "0");
    EXPECT_EQ(registrySettings.Polarity, -1);
    start();
    EXPECT_EQ(registrySettings.Polarity, 1);

    writePolarity(true);
    EXPECT_EQ(registry.text("Polarity"), "1");
    EXPECT_EQ(registrySettings.Polarity, 1);
    start();
    EXPECT_EQ(registrySettings.Polarity, -1);

    // A refused write must throw rather than fail silently.
    registry.refuseWrites = true;
    EXPECT_THROW(writePolarity(false), Exception);
}

} // namespace

} // namespace inspline
