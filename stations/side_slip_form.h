#pragma once

#include "platform/forms/form.h"

namespace inspline {

// The side-slip station's large display: title line and the value in m/km.
class TSideSlip : public platform::Form {
public:
    TSideSlip();

    platform::Label promptLabel{this, "Label1"};
    platform::Label valueLabel{this, "Label2"};
    // Hidden; no operation uses it.
    platform::Label spareLabel{this, "Label3"};

    void FormPaint();
    void FormClose();
};

extern TSideSlip* SideSlip;

} // namespace inspline
