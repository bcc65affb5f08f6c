#pragma once

#include "platform/forms/form.h"
#include "stations/station_views.h"

namespace inspline {

// The side-slip station's large display: title line and the value in m/km.
class TSideSlip : public platform::Form, public SideSlipView {
public:
    TSideSlip();

    platform::Label promptLabel{this, "Label1"};
    platform::Label valueLabel{this, "Label2"};
    // Hidden; no operation uses it.
    platform::Label spareLabel{this, "Label3"};

    void open() override { show(); }
    void close() override { Form::close(); }
    void showPrompt(const std::string& text) override { promptLabel.setCaption(text); }
    void showValue(const std::string& text) override { valueLabel.setCaption(text); }

    void FormPaint();
    void FormClose();
};

extern TSideSlip* SideSlip;

} // namespace inspline
