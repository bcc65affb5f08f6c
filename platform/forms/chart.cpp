/*
 * Series and axis changes all redraw the chart through Property::Series. Each LineSeries adds
 * itself to its chart's series list when it is built, and every change to its colour or points
 * calls back into the chart. The chart's axis and legend setters notify the same property, so the
 * peer redraws the whole plot.
 */
#include "platform/forms/chart.h"

namespace platform {

// The chart keeps only a pointer, in creation order, and never owns the series.
LineSeries::LineSeries(Chart& chart, std::string name) : chart_(chart), name_(std::move(name)) {
    chart_.series_.push_back(this);
}

void LineSeries::setColor(Color color) {
    color_ = color;
    chart_.seriesChanged();
}

void LineSeries::addXY(double x, double y) {
    points_.push_back({x, y});
    chart_.seriesChanged();
}

void LineSeries::clear() {
    points_.clear();
    chart_.seriesChanged();
}

// This notifies even when the new axis equals the old one, since axes are not compared.
void Chart::setBottomAxis(ChartAxis axis) {
    bottomAxis_ = std::move(axis);
    notify(Property::Series);
}

void Chart::setLeftAxis(ChartAxis axis) {
    leftAxis_ = std::move(axis);
    notify(Property::Series);
}

// Only the range is stored, and automatic is left as it was.
void Chart::setLeftAxisRange(double minimum, double maximum) {
    leftAxis_.minimum = minimum;
    leftAxis_.maximum = maximum;
    notify(Property::Series);
}

void Chart::setLegendVisible(bool visible) {
    legendVisible_ = visible;
    notify(Property::Series);
}

} // namespace platform
