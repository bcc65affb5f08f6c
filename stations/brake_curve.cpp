#include "stations/brake_curve.h"

namespace inspline {

void BrakeCurve::push(ForcePair forces) {
    ring_[next_] = forces;
    next_ = (next_ + 1) % brakeRingSize;
}

// The slot the next pair goes to holds the oldest.
std::vector<std::int32_t> BrakeCurve::side(std::int32_t ForcePair::*member) const {
    std::vector<std::int32_t> values;
    values.reserve(brakeRingSize);
    for (std::size_t k = 0; k < brakeRingSize; ++k) {
        values.push_back(ring_[(next_ + k) % brakeRingSize].*member);
    }
    return values;
}

} // namespace inspline
