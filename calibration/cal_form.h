#pragma once

#include "platform/forms/form.h"

namespace inspline {

// The calibration window: scale factors of the brake, weigher and side-slip channels from a
// zero point and a load point each, and the sign of the side-slip reading.
class Tcalform : public platform::Form {
public:
    Tcalform();

    platform::GroupBox GroupBox1{this, "GroupBox1"};
    platform::Button Button1{&GroupBox1, "Button1"};
    platform::Label Label1{&GroupBox1, "Label1"};
    platform::Label Label3{&GroupBox1, "Label3"};
    platform::Edit Edit1{&GroupBox1, "Edit1"};
    platform::Edit Edit2{&GroupBox1, "Edit2"};
    platform::Label Label13{&GroupBox1, "Label13"};
    platform::Edit Edit11{&GroupBox1, "Edit11"};
    platform::Edit Edit12{&GroupBox1, "Edit12"};
    platform::Label Label2{&GroupBox1, "Label2"};
    platform::Edit Edit3{&GroupBox1, "Edit3"};
    platform::Edit Edit4{&GroupBox1, "Edit4"};
    platform::Button Button4{&GroupBox1, "Button4"};
    platform::Button Button5{&GroupBox1, "Button5"};

    platform::GroupBox GroupBox2{this, "GroupBox2"};
    platform::Button Button2{&GroupBox2, "Button2"};
    platform::Label Label6{&GroupBox2, "Label6"};
    platform::Label Label7{&GroupBox2, "Label7"};
    platform::Edit Edit5{&GroupBox2, "Edit5"};
    platform::Edit Edit7{&GroupBox2, "Edit7"};
    platform::Label Label4{&GroupBox2, "Label4"};
    platform::Edit Edit14{&GroupBox2, "Edit14"};
    platform::Edit Edit15{&GroupBox2, "Edit15"};
    platform::Label Label10{&GroupBox2, "Label10"};
    platform::Edit Edit6{&GroupBox2, "Edit6"};
    platform::Edit Edit8{&GroupBox2, "Edit8"};
    platform::Button Button6{&GroupBox2, "Button6"};
    platform::Button Button7{&GroupBox2, "Button7"};

    platform::GroupBox GroupBox3{this, "GroupBox3"};
    platform::Button Button3{&GroupBox3, "Button3"};
    platform::Edit Edit9{&GroupBox3, "Edit9"};
    platform::Label Label14{&GroupBox3, "Label14"};
    platform::Edit Edit13{&GroupBox3, "Edit13"};
    platform::Label Label11{&GroupBox3, "Label11"};
    platform::Edit Edit10{&GroupBox3, "Edit10"};
    platform::Button Button8{&GroupBox3, "Button8"};
    platform::CheckBox CheckBox1{&GroupBox3, "CheckBox1"};

    platform::Button Button9{this, "Button9"};

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void CheckBox1Click();
    void Button9Click();
    void FormPaint(platform::Canvas& canvas);

private:
    void design();
    void startView(std::int32_t view, int promptIndex, const char* command,
                   std::initializer_list<platform::Button*> enabled,
                   std::initializer_list<platform::Button*> disabled);
    void applyCaptions();
};

extern Tcalform* calform;

} // namespace inspline
