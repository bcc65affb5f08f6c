#pragma once

#include "platform/forms/chart.h"
#include "platform/forms/form.h"

namespace inspline {

// The suspension station's display: title, wheel loads while weighing, and the curve and
// absorption ratio of each wheel.
class Tsustest : public platform::Form {
public:
    Tsustest();

    platform::Label Label1{this, "Label1"};
    platform::Label Label3{this, "Label3"};
    platform::Label Label2{this, "Label2"};
    platform::Label Label4{this, "Label4"};
    platform::Label Label5{this, "Label5"};
    platform::Label Label6{this, "Label6"};
    platform::Label Label7{this, "Label7"};
    platform::Chart Chart1{this, "Chart1"};
    platform::Chart Chart2{this, "Chart2"};
    platform::LineSeries Series1{Chart1, "Series1"};
    platform::LineSeries Series2{Chart2, "Series2"};

    void FormPaint(platform::Canvas& canvas);
    void FormClose();
};

extern Tsustest* sustest;

} // namespace inspline
