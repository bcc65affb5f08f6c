/*
 * Draws curves as an inline SVG picture. curveSvg finds the longest line and one value range
 * shared by all lines, and scales both to the picture in tenths of a millimetre. It writes one
 * polyline for each line that has values. reduced first thins each line to at most 400 points,
 * keeping the minimum and maximum of every stretch.
 */
#include "report/report_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace inspline {

namespace {

// Points of a polyline at most; a printed curve a few centimetres wide shows no more.
constexpr std::size_t mostPoints = 400;

std::string coordinate(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Each stretch of the values as its lowest and highest point, in the order they came.
std::vector<std::pair<std::size_t, double>> reduced(const std::vector<double>& values) {
    std::vector<std::pair<std::size_t, double>> points;
    // The stretch length is the ceiling of size / 200, so there are at most 200 stretches of at
    // most two points each. For example, 1000 values give a stretch of 5 and 400 points, while 150
    // values give a stretch of 1 and one point each.
    const std::size_t stretch = (values.size() + mostPoints / 2 - 1) / (mostPoints / 2);
    for (std::size_t begin = 0; begin < values.size(); begin += stretch) {
        const auto first = values.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto last =
            values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), begin + stretch));
        const auto [low, high] = std::minmax_element(first, last);
        // Ordering the two iterators keeps the points in step order. A stretch of one element
        // yields one point.
        const auto earlier = std::min(low, high);
        const auto later = std::max(low, high);
        points.emplace_back(static_cast<std::size_t>(earlier - values.begin()), *earlier);
        if (later != earlier) {
            points.emplace_back(static_cast<std::size_t>(later - values.begin()), *later);
        }
    }
    return points;
}

} // namespace

std::string curveSvg(const std::vector<CurveLine>& lines, double widthMm, double heightMm) {
    std::size_t steps = 0;
    // Both bounds start at 0, so zero always lies inside the y range. For example, values from 5
    // to 20 are drawn over 0 to 20.
    double low = 0;
    double high = 0;
    for (const CurveLine& line : lines) {
        steps = std::max(steps, line.values.size());
        for (const double v : line.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (steps == 0) {
        return {};
    }
    // Drawn in tenths of a millimetre, so that the coordinates need one decimal at most.
    const double width = widthMm * 10;
    const double height = heightMm * 10;
    // A single step puts every point at x 0. When every value is 0, high equals low, yScale is 0
    // and the line lies along the bottom edge.
    const double xScale = steps > 1 ? width / static_cast<double>(steps - 1) : 0;
    const double yScale = high > low ? height / (high - low) : 0;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      coordinate(width) + " " + coordinate(height) + "\" width=\"" +
                      coordinate(widthMm) + "mm\" height=\"" + coordinate(heightMm) +
                      "mm\"><rect width=\"100%\" height=\"100%\" fill=\"none\" stroke=\"#999\" "
                      "stroke-width=\"2\"/>";
    for (const CurveLine& line : lines) {
        if (line.values.empty()) {
            continue;
        }
        svg +=
            "<polyline fill=\"none\" stroke-width=\"4\" stroke=\"" + line.colour + "\" points=\"";
        for (const auto& [step, value] : reduced(line.values)) {
            svg += coordinate(static_cast<double>(step) * xScale) + "," +
                   coordinate(height - (value - low) * yScale) + " ";
        }
        // This turns the blank after the last point into the closing quote. The line is not empty,
        // so reduced has written at least one point and its blank.
        svg.back() = '"';
        svg += "/>";
    }
    return svg + "</svg>";
}

} // namespace inspline
