/*
 * Keeps a ring of the last force pairs with running sums, so each take updates the average by
 * adding the new pair and subtracting the one it overwrites.
 */
#include "stations/rolling_resistance.h"

#include "config/registry_settings.h"

#include <algorithm>

namespace inspline {

std::int32_t RollingResistance::average(float sum) const {
    return truncate32(sum / static_cast<float>(history_.size()));
}

void RollingResistance::clearHistory() {
    sumLeft_ = 0;
    sumRight_ = 0;
    index_ = 0;
    history_.assign(static_cast<std::size_t>(std::max(registrySettings.resCount, 1)), ForcePair{});
}

ForcePair RollingResistance::take(ForcePair forces) {
    ForcePair& slot = history_[index_];
    // The old slot is subtracted before it is overwritten. With resCount 3 and a cleared history,
    // taking (30, 12) gives sums 30 and 12 and averages 10 and 4.
    sumLeft_ = sumLeft_ + static_cast<float>(forces.left);
    sumLeft_ = sumLeft_ - static_cast<float>(slot.left);
    sumRight_ = sumRight_ + static_cast<float>(forces.right);
    sumRight_ = sumRight_ - static_cast<float>(slot.right);
    slot = forces;
    index_ = (index_ + 1) % history_.size();
    const ForcePair averaged{average(sumLeft_), average(sumRight_)};
    largest_.left = std::max(largest_.left, averaged.left);
    largest_.right = std::max(largest_.right, averaged.right);
    return averaged;
}

} // namespace inspline
