#pragma once

#include <array>
#include <string>

// Result columns that a re-inspection carries over from the previous test into its history
// row; entry 0 is item 1 of dvk_inspect_list.ini. Empty entries are skipped.
extern std::array<std::string, 200> inspectionItems;
