#pragma once

#include "platform/forms/control.h"

#include <string>
#include <vector>

namespace platform {

class Chart;

struct ChartPoint {
    double x = 0;
    double y = 0;
};

// The points of one curve of a chart, joined by straight lines in the order they were added.
class LineSeries {
public:
    LineSeries(Chart& chart, std::string name);
    LineSeries(const LineSeries&) = delete;
    LineSeries& operator=(const LineSeries&) = delete;

    const std::string& name() const { return name_; }
    Color color() const { return color_; }
    void setColor(Color color);
    const std::vector<ChartPoint>& points() const { return points_; }
    void addXY(double x, double y);
    void clear();

private:
    Chart& chart_;
    std::string name_;
    Color color_ = colors::red;
    std::vector<ChartPoint> points_;
};

struct ChartAxis {
    std::string title;
    // Scaled to its series when automatic, else fixed to minimum..maximum.
    bool automatic = true;
    double minimum = 0;
    double maximum = 0;
    // Distance between labelled marks; 0 lets the chart choose.
    double increment = 0;
};

// A plot of line series over a bottom and a left axis, with its title above.
class Chart : public Control {
public:
    Chart(Container* parent, std::string name)
        : Control(parent, std::move(name), ControlKind::Chart) {}

    const std::string& title() const { return caption(); }
    void setTitle(std::string title) { setCaption(std::move(title)); }
    const ChartAxis& bottomAxis() const { return bottomAxis_; }
    void setBottomAxis(ChartAxis axis);
    const ChartAxis& leftAxis() const { return leftAxis_; }
    void setLeftAxis(ChartAxis axis);
    void setLeftAxisRange(double minimum, double maximum);
    bool legendVisible() const { return legendVisible_; }
    void setLegendVisible(bool visible);
    const std::vector<LineSeries*>& series() const { return series_; }

private:
    friend class LineSeries;
    void seriesChanged() { notify(Property::Series); }

    ChartAxis bottomAxis_;
    ChartAxis leftAxis_;
    bool legendVisible_ = true;
    std::vector<LineSeries*> series_;
};

} // namespace platform
