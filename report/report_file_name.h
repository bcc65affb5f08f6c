#pragma once

#include "platform/date_time.h"

#include <optional>
#include <string>

namespace inspline {

// The report's file name, UTF-8, "<plate>_<yyyy-mm-dd>_<hh-nn-ss>.html" ("<plate>.html" without
// a time), from a plate in the code page of charsets.input. The plate is made safe for any file
// system: path separators, the characters Windows reserves (< > : " | ? *), control
// characters, blanks and dots become '_'; an empty plate is "_"; without a time, a plate that
// names a Windows device (CON, PRN, AUX, NUL, COM1-9, LPT1-9) gets a '_' after it.
std::string reportFileName(const std::string& plate, const std::optional<platform::DateTime>& time);

} // namespace inspline
