#include "config/registry_settings.h"

#include "config/number_text.h"

#include "platform/exception.h"
#include "platform/registry.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>

std::uint32_t heartbeat = defaultHeartbeat;
std::int32_t XScaleL;
std::int32_t XScaleR;
std::int32_t BScaleL;
std::int32_t BScaleR;
std::int32_t SScale;
float Bfactor;
float Sfactor;
float adjratio;
std::int32_t dedicWeigher;
std::int32_t keptdays;
std::string dir4inifile;
std::int32_t ReTestTimes;
std::int32_t resCount;
std::int32_t Polarity;
std::string leadstring;
std::int32_t roundn;
std::int32_t roundw;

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
    std::int32_t* variable;
};

// In the order of ScaleFactor.
const NamedFactor scaleFactors[] = {{"XScaleL", &XScaleL},
                                    {"XScaleR", &XScaleR},
                                    {"BScaleL", &BScaleL},
                                    {"BScaleR", &BScaleR},
                                    {"SScale", &SScale}};

} // namespace

std::string readRegistryValue(const std::string& name) {
    const platform::Registry::Value value = platform::services().registry().read(key, name);
    return value.kind == platform::Registry::Kind::String ? value.text : std::string();
}

void readRegistrySettings() {
    XScaleL = integerValue("XScaleL", 10000);
    XScaleR = integerValue("XScaleR", 10000);
    BScaleL = integerValue("BScaleL", 10000);
    BScaleR = integerValue("BScaleR", 10000);
    SScale = integerValue("SScale", 10000);
    Bfactor = realValue("Bfactor", 1.0f);
    Sfactor = realValue("Sfactor", 1.0f);
    adjratio = realValue("adjratio", 0.0f);
    if (adjratio < 0.0f || adjratio >= 0.3f) {
        adjratio = 0.0f;
    }
    dedicWeigher = integerValue("dedicWeigher", 1);
    // Every time limit is a multiple of heartbeat and the timing divides by it, so a value
    // below 1 would stop the sequencer's clock: the default applies then.
    const std::int32_t ticksPerSecond = integerValue("heartbeat", defaultHeartbeat);
    heartbeat = ticksPerSecond >= 1 ? static_cast<std::uint32_t>(ticksPerSecond) : defaultHeartbeat;
    keptdays = integerValue("keptdays", 7);
    dir4inifile = readRegistryValue("dir4inifile");
    ReTestTimes = integerValue("ReTestTimes", 2);
    // The length of a buffer allocated at every brake restart: a huge value would take
    // gigabytes, one below 1 leaves nothing to average.
    const std::int32_t averagedPairs = integerValue("resCount", defaultResCount);
    resCount = averagedPairs >= 1 && averagedPairs <= maxResCount ? averagedPairs : defaultResCount;
    Polarity = polarityValue();
}

void readConstructionRegistrySettings() {
    leadstring = readRegistryValue("leadstring");
    roundn = integerValue("roundn", 10);
    roundw = integerValue("roundw", 5);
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
    *target.variable = value;
}

void writePolarity(bool ticked) {
    platform::services().registry().writeString(key, "Polarity", ticked ? "1" : "0");
}

bool savedPolarityTicked() {
    return polarityValue() == -1;
}
