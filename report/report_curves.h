#pragma once

#include <string>
#include <vector>

namespace inspline {

// One line of a curve picture: its values at equal steps, and its colour as CSS gives it.
struct CurveLine {
    std::vector<double> values;
    std::string colour;
};

// An inline SVG picture, widthMm × heightMm when printed, of the lines over a common scale:
// the x axis from the first to the last step of the longest line, the y axis from 0 (or the
// lowest value, when it is negative) to the highest value. Long lines are drawn from the lowest
// and highest value of each stretch, so that a short swing stays visible. Empty when no line
// has a value.
std::string curveSvg(const std::vector<CurveLine>& lines, double widthMm, double heightMm);

} // namespace inspline
