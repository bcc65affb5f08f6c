#pragma once

#include <string>

namespace inspline {

// The five measuring channels the calibration window calibrates.
enum class CalibrationChannel { brakeLeft, brakeRight, weighLeft, weighRight, sideSlip };

// A point button's click: the live raw reading and the reference typed in for its channel.
// A reference of 0 takes the zero point, one at or above the channel's threshold the load
// point; once both are taken the channel's scale factor is computed, put in effect, written
// to the registry and recorded in the calibration log. Everything the technician must know
// (an empty or non-numeric text, a factor that cannot be stored) is shown in a message box;
// a record that cannot be written throws platform::Exception saying that the factor is
// stored all the same.
void takeCalibrationPoint(CalibrationChannel channel, const std::string& rawText,
                          const std::string& referenceText);

// Forgets every point taken, as at the program's start.
void resetCalibrationPoints();

} // namespace inspline
