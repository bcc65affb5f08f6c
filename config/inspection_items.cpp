/*
 * Loads the result columns to carry over from dvk_inspect_list.ini into a fixed table, reading one
 * numbered section per item.
 */
#include "config/inspection_items.h"

#include "config/control_settings.h"

namespace inspline {

std::array<std::string, 200> inspectionItems;

std::string inspectionListPath() {
    return settingsDir() + "\\dvk_inspect_list.ini";
}

void readInspectionItems(const platform::SettingsFile& file) {
    inspectionItems.fill(std::string());
    for (std::size_t k = 1; k <= inspectionItems.size(); ++k) {
        const std::string name = file.read(std::to_string(k), "name").value_or("nono");
        if (name == "nono") {
            return;
        }
        // The two excluded names leave their slot empty, so each index still matches its item
        // number minus one.
        if (name != "RegisterNumber" && name != "TestDateTime") {
            inspectionItems[k - 1] = name;
        }
    }
}

} // namespace inspline
