#pragma once

#include "platform/settings_file.h"

#include <array>
#include <string>

namespace inspline {

// Result columns that a re-inspection carries over from the previous test into its history
// row; entry 0 is item 1 of dvk_inspect_list.ini. Empty entries are skipped.
extern std::array<std::string, 200> inspectionItems;

// dvk_inspect_list.ini in the settings folder.
std::string inspectionListPath();
// Items 1..200 in order up to the first missing one (or one named "nono"); the plate and time
// columns are left empty, as the history row sets them itself.
void readInspectionItems(const platform::SettingsFile& file);

} // namespace inspline
