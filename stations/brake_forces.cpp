/*
 * Turns a controller value line into left and right brake forces. Each raw number is scaled with
 * its channel's zero and registry scale, and then compensateCoupling draws the pair together by
 * adjratio.
 */
#include "stations/brake_forces.h"

#include "config/registry_settings.h"
#include "judgement/float_rounding.h"

namespace inspline {

namespace {

// The share is a float and so is the arithmetic with it.
std::int32_t shifted(std::int32_t from, std::int32_t by, float a) {
    const float share = asFloat(static_cast<float>(by) * a);
    return truncate32(asFloat(static_cast<float>(from) + share));
}

} // namespace

ForcePair compensateCoupling(ForcePair forces, float a) {
    std::int32_t& l = forces.left;
    std::int32_t& r = forces.right;
    if (l > r) {
        // The second shift uses the gap already narrowed by the first: with l 1000, r 800 and a
        // 0.1, l moves by -20 to 980, then r by 18 to 818.
        l = shifted(l, -(l - r), a);
        r = shifted(r, l - r, a);
    } else {
        l = shifted(l, r - l, a);
        r = shifted(r, -(r - l), a);
    }
    return forces;
}

ForcePair brakeForcesOf(const ControllerLine& line, const ZeroReadings& zeros) {
    const ForcePair scaled{
        scaleBrake(line.firstNumber(), zeros.brakeLeft, registrySettings.BScaleL),
        scaleBrake(line.secondNumber(), zeros.brakeRight, registrySettings.BScaleR)};
    return compensateCoupling(scaled, registrySettings.adjratio);
}

} // namespace inspline
