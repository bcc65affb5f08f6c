#pragma once

#include "platform/forms/form.h"

namespace inspline {

// The side-slip station's large display: title line and the value in m/km.
class TSideSlip : public platform::Form {
public:
    TSideSlip();

    platform::Label Label1{this, "Label1"};
    platform::Label Label2{this, "Label2"};
    platform::Label Label3{this, "Label3"};

    void FormPaint();
    void FormClose();
};

extern TSideSlip* SideSlip;

} // namespace inspline
