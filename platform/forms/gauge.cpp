/*
 * The gauge keeps progress inside minValue..maxValue and reports every visible change as
 * Property::Progress, including orientation and colour, so the peer redraws the bar.
 */
#include "platform/forms/gauge.h"

#include <algorithm>

namespace platform {

void Gauge::setProgress(int progress) {
    // The value is clamped before the comparison, so 150 becomes 100 and repeating it sends
    // nothing.
    progress = std::clamp(progress, minValue_, maxValue_);
    if (progress == progress_) {
        return;
    }
    progress_ = progress;
    notify(Property::Progress);
}

void Gauge::setVertical(bool vertical) {
    vertical_ = vertical;
    notify(Property::Progress);
}

void Gauge::setForeColor(Color color) {
    foreColor_ = color;
    notify(Property::Progress);
}

double Gauge::fraction() const {
    // For example, progress 25 in 0..100 gives 0.25.
    return static_cast<double>(progress_ - minValue_) / (maxValue_ - minValue_);
}

} // namespace platform
