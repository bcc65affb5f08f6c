#pragma once

#include "platform/forms/control.h"

namespace platform {

// A bar filled in proportion to its progress between minValue and maxValue, from the bottom
// when vertical; the percentage is written across it.
class Gauge : public Control {
public:
    Gauge(Container* parent, std::string name)
        : Control(parent, std::move(name), ControlKind::Gauge) {}

    int progress() const { return progress_; }
    // Kept within minValue..maxValue, as the bar cannot show more.
    void setProgress(int progress);
    int minValue() const { return minValue_; }
    int maxValue() const { return maxValue_; }
    bool vertical() const { return vertical_; }
    void setVertical(bool vertical);
    Color foreColor() const { return foreColor_; }
    void setForeColor(Color color);
    // The filled share, 0..1.
    double fraction() const;

private:
    int progress_ = 0;
    int minValue_ = 0;
    int maxValue_ = 100;
    bool vertical_ = false;
    Color foreColor_ = colors::black;
};

} // namespace platform
