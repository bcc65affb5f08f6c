#pragma once

#include "platform/forms/form.h"

// The booking window: plate, owner, model with its data, the test items and the kind of
// inspection of the vehicle about to drive onto the line.
class TbookForm : public platform::Form {
public:
    TbookForm();

    platform::Label Label1{this, "Label1"};
    platform::Edit Edit1{this, "Edit1"};
    platform::Label Label2{this, "Label2"};
    platform::ComboBox Chezhu{this, "Chezhu"};
    platform::Label Label5{this, "Label5"};
    platform::ComboBox VehiModel{this, "VehiModel"};
    platform::Label Lab_regdate{this, "Lab_regdate"};
    platform::Edit RegistDate{this, "RegistDate"};
    platform::Panel modelinfo{this, "modelinfo"};
    platform::GroupBox GroupBox1{this, "GroupBox1"};
    platform::GroupBox GroupBox7{&GroupBox1, "GroupBox7"};
    platform::RadioButton firstcheck{&GroupBox7, "firstcheck"};
    platform::RadioButton RadioButton8{&GroupBox7, "RadioButton8"};
    platform::CheckBox CheckBox20{&GroupBox1, "CheckBox20"};
    platform::GroupBox GroupBox3{this, "GroupBox3"};
    platform::ComboBox ComboBox3{this, "ComboBox3"};
    platform::Button btnStart{this, "btnStart"};
};

extern TbookForm* bookForm;
