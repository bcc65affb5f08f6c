#pragma once

#include "config/control_settings.h"
#include "platform/forms/form.h"

namespace inspline {

// The calibration window: scale factors of the brake, weigher and side-slip channels from a
// zero point and a load point each, and the sign of the side-slip reading.
class Tcalform : public platform::Form {
public:
    Tcalform();

    platform::GroupBox brakeGroup{this, "GroupBox1"};
    platform::Button brakeStartButton{&brakeGroup, "Button1"};
    // Column heads.
    platform::Label brakeLeftLabel{&brakeGroup, "Label1"};
    platform::Label brakeRightLabel{&brakeGroup, "Label3"};
    platform::Edit brakeLeftRawEdit{&brakeGroup, "Edit1"};
    platform::Edit brakeRightRawEdit{&brakeGroup, "Edit2"};
    platform::Label brakeMeasuredLabel{&brakeGroup, "Label13"};
    platform::Edit brakeLeftMeasuredEdit{&brakeGroup, "Edit11"};
    platform::Edit brakeRightMeasuredEdit{&brakeGroup, "Edit12"};
    platform::Label brakeReferenceLabel{&brakeGroup, "Label2"};
    platform::Edit brakeLeftReferenceEdit{&brakeGroup, "Edit3"};
    platform::Edit brakeRightReferenceEdit{&brakeGroup, "Edit4"};
    platform::Button brakeLeftPointButton{&brakeGroup, "Button4"};
    platform::Button brakeRightPointButton{&brakeGroup, "Button5"};

    platform::GroupBox weigherGroup{this, "GroupBox2"};
    platform::Button weigherStartButton{&weigherGroup, "Button2"};
    // Column heads.
    platform::Label weigherLeftLabel{&weigherGroup, "Label6"};
    platform::Label weigherRightLabel{&weigherGroup, "Label7"};
    platform::Edit weigherLeftRawEdit{&weigherGroup, "Edit5"};
    platform::Edit weigherRightRawEdit{&weigherGroup, "Edit7"};
    platform::Label weigherMeasuredLabel{&weigherGroup, "Label4"};
    platform::Edit weigherLeftMeasuredEdit{&weigherGroup, "Edit14"};
    platform::Edit weigherRightMeasuredEdit{&weigherGroup, "Edit15"};
    platform::Label weigherReferenceLabel{&weigherGroup, "Label10"};
    platform::Edit weigherLeftReferenceEdit{&weigherGroup, "Edit6"};
    platform::Edit weigherRightReferenceEdit{&weigherGroup, "Edit8"};
    platform::Button weigherLeftPointButton{&weigherGroup, "Button6"};
    platform::Button weigherRightPointButton{&weigherGroup, "Button7"};

    platform::GroupBox sideSlipGroup{this, "GroupBox3"};
    platform::Button sideSlipStartButton{&sideSlipGroup, "Button3"};
    platform::Edit sideSlipRawEdit{&sideSlipGroup, "Edit9"};
    platform::Label sideSlipMeasuredLabel{&sideSlipGroup, "Label14"};
    platform::Edit sideSlipMeasuredEdit{&sideSlipGroup, "Edit13"};
    platform::Label sideSlipReferenceLabel{&sideSlipGroup, "Label11"};
    platform::Edit sideSlipReferenceEdit{&sideSlipGroup, "Edit10"};
    platform::Button sideSlipPointButton{&sideSlipGroup, "Button8"};
    // Ticked: the side-slip reading is reversed.
    platform::CheckBox polarityBox{&sideSlipGroup, "CheckBox1"};

    platform::Button finishButton{this, "Button9"};

    void Button1Click();   // brakeStartButton
    void Button2Click();   // weigherStartButton
    void Button3Click();   // sideSlipStartButton
    void Button4Click();   // brakeLeftPointButton
    void Button5Click();   // brakeRightPointButton
    void Button6Click();   // weigherLeftPointButton
    void Button7Click();   // weigherRightPointButton
    void Button8Click();   // sideSlipPointButton
    void CheckBox1Click(); // polarityBox
    void Button9Click();   // finishButton
    void FormPaint(platform::Canvas& canvas);

    // Opens with the saved polarity ticked or not and the weigher group as the line's weighers
    // have it (one axle weigher, wheel weighers or the suspension plates).
    void openForCalibration();

private:
    void design();
    void startView(std::int32_t view, Guidance prompt, const char* command,
                   std::initializer_list<platform::Button*> enabled,
                   std::initializer_list<platform::Button*> disabled);
    void applyCaptions();
};

extern Tcalform* calform;

} // namespace inspline
