#pragma once

#include "platform/forms/form.h"

// The calibration window: scale factors of the brake, weigher and side-slip channels from a
// zero point and a load point each, and the sign of the side-slip reading.
class Tcalform : public platform::Form {
public:
    Tcalform();

    platform::Edit Edit1{this, "Edit1"};
    platform::Edit Edit2{this, "Edit2"};
    platform::Edit Edit11{this, "Edit11"};
    platform::Edit Edit12{this, "Edit12"};
    platform::GroupBox GroupBox2{this, "GroupBox2"};
    platform::Edit Edit5{&GroupBox2, "Edit5"};
    platform::Edit Edit14{&GroupBox2, "Edit14"};
    platform::Label Label6{&GroupBox2, "Label6"};
    platform::Label Label7{&GroupBox2, "Label7"};
    platform::Edit Edit7{&GroupBox2, "Edit7"};
    platform::Edit Edit15{&GroupBox2, "Edit15"};
    platform::Edit Edit8{&GroupBox2, "Edit8"};
    platform::Button Button7{&GroupBox2, "Button7"};
    platform::Edit Edit9{this, "Edit9"};
    platform::Edit Edit13{this, "Edit13"};
    platform::CheckBox CheckBox1{this, "CheckBox1"};
};

extern Tcalform* calform;
