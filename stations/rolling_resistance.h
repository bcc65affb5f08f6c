#pragma once

#include "stations/brake_forces.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace inspline {

// The rolling resistance of the axle while the brake is released: a moving average over the
// last resCount pairs, of which the largest per side is kept.
class RollingResistance {
public:
    // Empties the history: resCount pairs of (0, 0), sums 0, next slot the first. A resCount
    // below 1 keeps one pair, so the average is the latest pair rather than a division by zero.
    // The largest averages stay.
    void clearHistory();
    // A resistance phase begins: no largest average yet.
    void clearLargest() { largest_ = {}; }

    // Takes the pair into the history and returns the average over it, however small: a free
    // axle's few newtons are what was measured. The largest average per side follows it.
    ForcePair take(ForcePair forces);

    ForcePair largest() const { return largest_; }
    // The sum of the left side's history.
    float sumLeft() const { return sumLeft_; }

private:
    std::int32_t average(float sum) const;

    float sumLeft_ = 0;
    float sumRight_ = 0;
    std::vector<ForcePair> history_{ForcePair{}};
    std::size_t index_ = 0;
    ForcePair largest_;
};

} // namespace inspline
