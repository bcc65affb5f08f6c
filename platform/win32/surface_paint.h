#pragma once

#include "platform/forms/chart.h"
#include "platform/forms/gauge.h"

#include <windows.h>

namespace platform::win32 {

// Controls that Windows has no window class for, drawn into their client rectangle.
void paintGauge(HDC dc, const RECT& area, const Gauge& gauge, Color background);
void paintChart(HDC dc, const RECT& area, const Chart& chart, Color background);

} // namespace platform::win32
