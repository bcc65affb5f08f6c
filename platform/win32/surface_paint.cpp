/*
 * Draws the gauge and chart controls with GDI into a device context, inside the rectangle it is
 * given. paintGauge fills the background, then draws a bar whose length is the gauge's fraction of
 * the area, a sunken edge and a centred percentage. paintChart lays out a plot rectangle in units
 * of the font's line height. It takes each axis's range from rangeOf and its grid step from
 * stepOf, draws grid lines with their labels, then draws each series as a polyline clipped to the
 * plot. Brushes, pens and the clip region are held in ScopedGdiObj, and selections go through
 * ScopedSelectObject.
 */
#include "platform/win32/surface_paint.h"

#include "platform/win32/peers.h"
#include "platform/win32/scoped_win.h"
#include "platform/win32/text_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform::win32 {

namespace {

// Creates a new solid brush on each call, held only for the duration of that call.
void fill(HDC dc, const RECT& r, Color color) {
    const ScopedGdiObj<HBRUSH> brush(CreateSolidBrush(colorRef(color)));
    FillRect(dc, &r, brush.get());
}

// The alignment is set before drawing, so x and y name the anchor that the flags choose: with
// TA_CENTER | TA_TOP, x is the middle of the text and y its top. The bytes are widened in the
// font's charset first.
void text(HDC dc, int x, int y, const std::string& s, int charset, UINT align) {
    const std::wstring w = widen(s, charset);
    SetTextAlign(dc, align);
    TextOutW(dc, x, y, w.c_str(), static_cast<int>(w.size()));
}

// Values within 1e-9 of zero print as 0, so a tick reached by repeated addition shows 0 and not a
// tiny exponent such as 5.55112e-17. %g keeps at most six significant digits.
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buffer;
}

struct Range {
    double low;
    double high;
};

// A fixed axis shows its range; an automatic one the extent of its series. An empty or
// reversed range is widened so that a division by its width stays defined.
Range rangeOf(const ChartAxis& axis, const Chart& chart, bool horizontal) {
    Range r{axis.minimum, axis.maximum};
    if (axis.automatic) {
        bool any = false;
        for (const LineSeries* s : chart.series()) {
            for (const ChartPoint& p : s->points()) {
                const double v = horizontal ? p.x : p.y;
                // The first point seeds both ends and later points only widen them. An automatic
                // axis with no points keeps the axis's fixed minimum and maximum.
                r.low = any ? std::min(r.low, v) : v;
                r.high = any ? std::max(r.high, v) : v;
                any = true;
            }
        }
    }
    // The negated comparison also catches NaN bounds. A range of 3..3 becomes 3..4.
    if (!(r.high > r.low)) {
        r.high = r.low + 1;
    }
    return r;
}

// The axis's own increment is used only when it gives at most 50 grid lines. Otherwise the step is
// the smallest of 1, 2, 5 or 10 times a power of ten that is at least a fifth of the width: a
// width of 12 gives rough 2.4, magnitude 1, and step 5.
double stepOf(const ChartAxis& axis, Range r) {
    if (axis.increment > 0 && (r.high - r.low) / axis.increment <= 50) {
        return axis.increment;
    }
    const double rough = (r.high - r.low) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * magnitude >= rough) {
            return m * magnitude;
        }
    }
    return 10 * magnitude;
}

} // namespace

// The bar grows up from the bottom when the gauge is vertical and rightward from the left
// otherwise. A fraction of 0.25 of a 200-pixel-wide area gives a bar 50 pixels wide.
void paintGauge(HDC dc, const RECT& area, const Gauge& gauge, Color background) {
    fill(dc, area, background);
    const double share = gauge.fraction();
    RECT bar = area;
    if (gauge.vertical()) {
        bar.top = area.bottom - static_cast<LONG>(std::lround(share * (area.bottom - area.top)));
    } else {
        bar.right = area.left + static_cast<LONG>(std::lround(share * (area.right - area.left)));
    }
    fill(dc, bar, gauge.foreColor());
    RECT edge = area;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    const ScopedSelectObject font(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // The percentage is rounded, so a fraction of 0.666 shows 67%.
    text(dc, (area.left + area.right) / 2, (area.top + area.bottom) / 2 - 6,
         std::to_string(static_cast<int>(std::lround(share * 100))) + "%", charsets::ansi,
         TA_CENTER | TA_TOP);
}

void paintChart(HDC dc, const RECT& area, const Chart& chart, Color background) {
    fill(dc, area, background);
    const ScopedSelectObject font(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    const int line = tm.tmHeight;
    const int charset = chart.font().charset;

    // Margins are counted in lines of text: four on the left for value labels, two at the top for
    // the title, three below for tick labels and the axis title, and one on the right.
    RECT plot{area.left + 4 * line, area.top + 2 * line, area.right - line, area.bottom - 3 * line};
    // An area too small for those margins gets only the background.
    if (plot.right <= plot.left || plot.bottom <= plot.top) {
        return;
    }
    text(dc, (area.left + area.right) / 2, area.top + line / 2, chart.title(), charset,
         TA_CENTER | TA_TOP);
    fill(dc, plot, colors::white);
    FrameRect(dc, &plot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    const Range rx = rangeOf(chart.bottomAxis(), chart, true);
    const Range ry = rangeOf(chart.leftAxis(), chart, false);
    // px and py map data values to pixels, and py subtracts from the bottom so that a larger y
    // sits higher. With an x range of 0..10 and a 200-pixel plot starting at 40, x=2.5 lands at
    // 90.
    auto px = [&](double x) {
        return plot.left + static_cast<int>(std::lround((x - rx.low) / (rx.high - rx.low) *
                                                        (plot.right - plot.left)));
    };
    auto py = [&](double y) {
        return plot.bottom - static_cast<int>(std::lround((y - ry.low) / (ry.high - ry.low) *
                                                          (plot.bottom - plot.top)));
    };

    const ScopedGdiObj<HPEN> grid(CreatePen(PS_DOT, 1, RGB(160, 160, 160)));
    const ScopedSelectObject gridSelected(dc, grid.get());
    const double sx = stepOf(chart.bottomAxis(), rx);
    // The first line is the lowest multiple of the step at or above low. The tolerance of a
    // billionth of a step keeps the line at high despite rounding error in the repeated sums.
    for (double x = std::ceil(rx.low / sx) * sx; x <= rx.high + sx * 1e-9; x += sx) {
        MoveToEx(dc, px(x), plot.top, nullptr);
        LineTo(dc, px(x), plot.bottom);
        text(dc, px(x), plot.bottom + 2, number(x), charset, TA_CENTER | TA_TOP);
    }
    const double sy = stepOf(chart.leftAxis(), ry);
    for (double y = std::ceil(ry.low / sy) * sy; y <= ry.high + sy * 1e-9; y += sy) {
        MoveToEx(dc, plot.left, py(y), nullptr);
        LineTo(dc, plot.right, py(y));
        // Value labels are right-aligned 3 pixels left of the frame and raised half a line so they
        // centre on their grid line.
        text(dc, plot.left - 3, py(y) - line / 2, number(y), charset, TA_RIGHT | TA_TOP);
    }
    text(dc, (plot.left + plot.right) / 2, plot.bottom + line + 4, chart.bottomAxis().title,
         charset, TA_CENTER | TA_TOP);
    text(dc, area.left + 2, plot.top - line - 2, chart.leftAxis().title, charset, TA_LEFT | TA_TOP);

    // Points beyond a fixed axis are drawn up to the plot's frame.
    const ScopedGdiObj<HRGN> clip(CreateRectRgn(plot.left, plot.top, plot.right, plot.bottom));
    // The clip is reset to none after the series, so later drawing on this context is not confined
    // to the plot.
    SelectClipRgn(dc, clip.get());
    for (const LineSeries* s : chart.series()) {
        // A series with no points is skipped.
        if (s->points().empty()) {
            continue;
        }
        std::vector<POINT> points;
        points.reserve(s->points().size());
        for (const ChartPoint& p : s->points()) {
            points.push_back({px(p.x), py(p.y)});
        }
        // penSelected is declared after pen, so it is destroyed before pen at the end of each
        // pass.
        const ScopedGdiObj<HPEN> pen(CreatePen(PS_SOLID, 1, colorRef(s->color())));
        const ScopedSelectObject penSelected(dc, pen.get());
        Polyline(dc, points.data(), static_cast<int>(points.size()));
    }
    SelectClipRgn(dc, nullptr);
}

} // namespace platform::win32
