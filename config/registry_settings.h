#pragma once

#include <cstdint>
#include <string>

// Values of the registry key Dorvex under the current user, named after the values
// (heartbeat lives with the line session state). Read once at start; only the calibration
// window writes back.

// Read by the main window's create event.
extern std::int32_t XScaleL;
extern std::int32_t XScaleR;
extern std::int32_t BScaleL;
extern std::int32_t BScaleR;
extern std::int32_t SScale;
extern float Bfactor;
extern float Sfactor;
extern float adjratio;
// 0: the suspension plates weigh; 1: a dedicated axle weigher; 2 and 3: further kinds.
extern std::int32_t dedicWeigher;
extern std::int32_t keptdays;
// Directory of the settings files; empty means the current directory.
extern std::string dir4inifile;
extern std::int32_t ReTestTimes;
extern std::int32_t resCount;
// Sign of the side-slip reading: -1 or +1.
extern std::int32_t Polarity;

// Read by the main window's constructor after control.ini.
// Put into the booking window's plate box when it opens.
extern std::string leadstring;
extern std::int32_t roundn; // N, brake calibration view
extern std::int32_t roundw; // kg, weigher calibration view

// The values of the create event (heartbeat among them) as on a machine without the key.
void setStartRegistryDefaults();
// leadstring, roundn and roundw as on a machine without the key.
void setBookingRegistryDefaults();
