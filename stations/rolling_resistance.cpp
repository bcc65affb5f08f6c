#include "stations/rolling_resistance.h"

#include "config/registry_settings.h"

#include <algorithm>
#include <vector>

namespace inspline {

float resSumLeft = 0;
float resSumRight = 0;
std::int32_t resMaxLeft = 0;
std::int32_t resMaxRight = 0;

namespace {

std::vector<ForcePair> history{ForcePair{}};
std::size_t historyIndex = 0;

std::int32_t average(float sum) {
    return truncate32(sum / static_cast<float>(history.size()));
}

} // namespace

void clearResistanceHistory() {
    resSumLeft = 0;
    resSumRight = 0;
    historyIndex = 0;
    history.assign(static_cast<std::size_t>(std::max(registrySettings.resCount, 1)), ForcePair{});
}

ForcePair averagedResistance(ForcePair forces) {
    ForcePair& slot = history[historyIndex];
    resSumLeft = resSumLeft + static_cast<float>(forces.left);
    resSumLeft = resSumLeft - static_cast<float>(slot.left);
    resSumRight = resSumRight + static_cast<float>(forces.right);
    resSumRight = resSumRight - static_cast<float>(slot.right);
    slot = forces;
    historyIndex = (historyIndex + 1) % history.size();
    return {average(resSumLeft), average(resSumRight)};
}

} // namespace inspline
