#pragma once

#include "report/report_inputs.h"

#include <string>

namespace inspline {

// The inspection report of one stored test: one self-contained HTML document in UTF-8 with
// inline SVG curves and print styles for A4 portrait, two pages at most for six axles. It
// shows the vehicle, side slip, weights, suspension, the brakes of each axle and the vehicle's
// brake checks, each with its limit and "passed", "failed" or "not tested", and an overall
// verdict; a value the row does not hold shows as an em dash. The header shows the test's seal;
// results that no longer match it get the tampered text in large letters instead of a verdict.
// Texts and the limits the line does not judge come from controlSettings' [report] keys, in the
// code page of [prompt] charset; everything from the rows is escaped.
std::string inspectionReportHtml(const ReportInputs& inputs);

} // namespace inspline
