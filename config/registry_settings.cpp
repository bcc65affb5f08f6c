#include "config/registry_settings.h"

#include "core/session_state.h"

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

void setStartRegistryDefaults() {
    XScaleL = 10000;
    XScaleR = 10000;
    BScaleL = 10000;
    BScaleR = 10000;
    SScale = 10000;
    Bfactor = 1.0f;
    Sfactor = 1.0f;
    adjratio = 0.0f;
    dedicWeigher = 1;
    heartbeat = defaultHeartbeat;
    keptdays = 7;
    dir4inifile.clear();
    ReTestTimes = 2;
    resCount = 20;
    // A value never written reads as empty, which gives -1.
    Polarity = -1;
}

void setBookingRegistryDefaults() {
    leadstring.clear();
    roundn = 10;
    roundw = 5;
}
