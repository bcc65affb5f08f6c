#pragma once

#include "platform/forms/form.h"
#include "platform/forms/gauge.h"

namespace inspline {

// The brake window: prompt line, the forces of the brake station with their gauges, and the
// wheel or axle load; also serves the dedicated weigher.
class Tbform : public platform::Form {
public:
    Tbform();

    platform::Label Label1{this, "Label1"};
    platform::Label Label2{this, "Label2"};
    platform::Label Label3{this, "Label3"};
    platform::Gauge CGauge1{this, "CGauge1"};
    platform::Gauge CGauge2{this, "CGauge2"};
    platform::Label Label4{this, "Label4"};
    platform::Label Label5{this, "Label5"};
    platform::Label Label6{this, "Label6"};
    platform::Label Label8{this, "Label8"};
    platform::Label Label9{this, "Label9"};
    platform::Button OnWeGo{this, "OnWeGo"};
    platform::Button GiveUp{this, "GiveUp"};

    void FormPaint();
    void FormClose();
};

extern Tbform* bform;

} // namespace inspline
