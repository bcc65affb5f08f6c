#include "config/registry_settings.h"

#include "config/number_text.h"

#include "platform/exception.h"
#include "platform/registry.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>

namespace inspline {

RegistrySettings registrySettings;

namespace {

constexpr char key[] = "Dorvex";

std::int32_t integerValue(const std::string& name, std::int32_t fallback) {
    return wholeNumber(readRegistryValue(name)).value_or(fallback);
}

float realValue(const std::string& name, float fallback) {
    return realNumber(readRegistryValue(name)).value_or(fallback);
}

// A line where the value was never written works with -1; an unticked box writes "0".
std::int32_t polarityValue() {
    const std::string text = readRegistryValue("Polarity");
    return text.empty() || text == "1" ? -1 : 1;
}

struct NamedFactor {
    const char* name;
    std::int32_t RegistrySettings::*variable;
};

// In the order of ScaleFactor.
const NamedFactor scaleFactors[] = {{"XScaleL", &RegistrySettings::XScaleL},
                                    {"XScaleR", &RegistrySettings::XScaleR},
                                    {"BScaleL", &RegistrySettings::BScaleL},
                                    {"BScaleR", &RegistrySettings::BScaleR},
                                    {"SScale", &RegistrySettings::SScale}};

} // namespace

std::string readRegistryValue(const std::string& name) {
    const platform::Registry::Value value = platform::services().registry().read(key, name);
    return value.kind == platform::Registry::Kind::String ? value.text : std::string();
}

// In the order the create event reads them.
void readRegistrySettings() {
    RegistrySettings& r = registrySettings;
    r.XScaleL = integerValue("XScaleL", 10000);
    r.XScaleR = integerValue("XScaleR", 10000);
    r.BScaleL = integerValue("BScaleL", 10000);
    r.BScaleR = integerValue("BScaleR", 10000);
    r.SScale = integerValue("SScale", 10000);
    r.Bfactor = realValue("Bfactor", 1.0f);
    r.Sfactor = realValue("Sfactor", 1.0f);
    r.adjratio = realValue("adjratio", 0.0f);
    if (r.adjratio < 0.0f || r.adjratio >= 0.3f) {
        r.adjratio = 0.0f;
    }
    r.dedicWeigher = integerValue("dedicWeigher", 1);
    // Every time limit is a multiple of heartbeat and the timing divides by it, so a value
    // below 1 would stop the sequencer's clock: the default applies then.
    const std::int32_t ticksPerSecond = integerValue("heartbeat", defaultHeartbeat);
    r.heartbeat =
        ticksPerSecond >= 1 ? static_cast<std::uint32_t>(ticksPerSecond) : defaultHeartbeat;
    r.keptdays = integerValue("keptdays", 7);
    r.dir4inifile = readRegistryValue("dir4inifile");
    r.ReTestTimes = integerValue("ReTestTimes", 2);
    // The length of a buffer allocated at every brake restart: a huge value would take
    // gigabytes, one below 1 leaves nothing to average.
    const std::int32_t averagedPairs = integerValue("resCount", defaultResCount);
    r.resCount =
        averagedPairs >= 1 && averagedPairs <= maxResCount ? averagedPairs : defaultResCount;
    r.Polarity = polarityValue();
}

void readConstructionRegistrySettings() {
    registrySettings.leadstring = readRegistryValue("leadstring");
    registrySettings.roundn = integerValue("roundn", 10);
    registrySettings.roundw = integerValue("roundw", 5);
}

// Port names are ASCII ("COM3"); other bytes are left as they are.
std::string readPortName(const std::string& name) {
    std::string text = readRegistryValue(name);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
}

void writeScaleFactor(ScaleFactor which, double factor) {
    const NamedFactor& target = scaleFactors[static_cast<std::size_t>(which)];
    const double truncated = std::trunc(factor);
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) {
        throw platform::Exception(std::string("Scale factor ") + target.name + " out of range");
    }
    const auto value = static_cast<std::int32_t>(truncated);
    platform::services().registry().writeString(key, target.name, std::to_string(value));
    registrySettings.*target.variable = value;
}

void writePolarity(bool ticked) {
    platform::services().registry().writeString(key, "Polarity", ticked ? "1" : "0");
}

bool savedPolarityTicked() {
    return polarityValue() == -1;
}

} // namespace inspline
