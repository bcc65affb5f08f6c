#pragma once

#include "report/report_inputs.h"

#include <filesystem>

namespace inspline {

// The folder the reports go to: [report] folder of control.ini, a relative one in the
// settings folder.
std::filesystem::path reportFolder();

// Writes the report of a stored test into reportFolder(), which it creates, under the name
// reportFileName gives for the row's plate and start time, and returns the file's path. The
// file is written whole or not at all: a report of the same test is replaced. Throws
// platform::Exception with the reason when the folder or the file cannot be written.
std::filesystem::path writeReportFile(const ReportInputs& inputs);

} // namespace inspline
