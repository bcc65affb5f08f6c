#pragma once

#include "stations/brake_forces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace inspline {

inline constexpr std::size_t brakeRingSize = 700;

// The recent force curve of the rolling-resistance and braking phases: a ring of pairs that
// the newest pair overwrites the oldest in.
class BrakeCurve {
public:
    // Every pair to (0, 0).
    void clear() { ring_.fill({}); }
    void push(ForcePair forces);

    // All slots of one side, oldest first: the zeros of a ring not yet full come first.
    std::vector<std::int32_t> left() const { return side(&ForcePair::left); }
    std::vector<std::int32_t> right() const { return side(&ForcePair::right); }

private:
    std::vector<std::int32_t> side(std::int32_t ForcePair::*member) const;

    std::array<ForcePair, brakeRingSize> ring_{};
    std::size_t next_ = 0;
};

} // namespace inspline
