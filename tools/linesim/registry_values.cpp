/*
 * Gives the program registry value names with decimal texts for the scenario's scale factors and
 * weigher kind.
 */
#include "tools/linesim/registry_values.h"

namespace linesim {

std::vector<std::pair<std::string, std::string>> registryValues(const Scenario& scenario) {
    const Scales& scale = scenario.scale;
    // dedicWeigher is "1" unless the weigher is the plates, so a scenario without "weigher" reads
    // as dedicated.
    return {{"XScaleL", std::to_string(scale.weigh.left)},
            {"XScaleR", std::to_string(scale.weigh.right)},
            {"BScaleL", std::to_string(scale.brake.left)},
            {"BScaleR", std::to_string(scale.brake.right)},
            {"SScale", std::to_string(scale.sideSlip)},
            {"dedicWeigher", scenario.line.plates ? "0" : "1"}};
}

} // namespace linesim
