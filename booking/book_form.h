#pragma once

#include "db/db_row.h"
#include "platform/forms/form.h"

#include <array>
#include <cstdint>
#include <string>

namespace inspline {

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

    // The model's data.
    platform::Panel modelinfo{this, "modelinfo"};
    platform::Label Label9{&modelinfo, "Label9"};
    platform::Edit Edit2{&modelinfo, "Edit2"};
    platform::GroupBox GroupBox4{&modelinfo, "GroupBox4"};
    platform::CheckBox CheckBox9{&GroupBox4, "CheckBox9"};
    platform::CheckBox CheckBox10{&GroupBox4, "CheckBox10"};
    platform::CheckBox CheckBox11{&GroupBox4, "CheckBox11"};
    platform::CheckBox CheckBox12{&GroupBox4, "CheckBox12"};
    platform::CheckBox CheckBox13{&GroupBox4, "CheckBox13"};
    platform::ComboBox FuelBox{&modelinfo, "FuelBox"};
    platform::ComboBox DriverBox{&modelinfo, "DriverBox"};
    platform::ComboBox VeType{&modelinfo, "VeType"};
    platform::GroupBox GroupBox2{&modelinfo, "GroupBox2"};
    platform::RadioButton RadioButton1{&GroupBox2, "RadioButton1"};
    platform::RadioButton RadioButton2{&GroupBox2, "RadioButton2"};

    // The test items and the kind of inspection.
    platform::GroupBox GroupBox1{this, "GroupBox1"};
    platform::GroupBox GroupBox7{&GroupBox1, "GroupBox7"};
    platform::RadioButton firstcheck{&GroupBox7, "firstcheck"};
    platform::RadioButton RadioButton8{&GroupBox7, "RadioButton8"};
    platform::CheckBox CheckBox1{&GroupBox1, "CheckBox1"};
    platform::GroupBox GroupBox6{&GroupBox1, "GroupBox6"};
    platform::CheckBox CheckBox2{&GroupBox6, "CheckBox2"};
    platform::CheckBox CheckBox3{&GroupBox6, "CheckBox3"};
    platform::CheckBox CheckBox7{&GroupBox6, "CheckBox7"};
    platform::CheckBox CheckBox8{&GroupBox6, "CheckBox8"};
    platform::CheckBox CheckBox14{&GroupBox6, "CheckBox14"};
    platform::CheckBox CheckBox5{&GroupBox1, "CheckBox5"};
    platform::CheckBox CheckBox20{&GroupBox1, "CheckBox20"};
    platform::CheckBox CheckBox4{&GroupBox1, "CheckBox4"};
    platform::CheckBox CheckBox6{&GroupBox1, "CheckBox6"};
    platform::GroupBox GroupBox8{&GroupBox1, "GroupBox8"};
    platform::CheckBox CheckBox15{&GroupBox8, "CheckBox15"};
    platform::CheckBox CheckBox16{&GroupBox8, "CheckBox16"};
    platform::CheckBox CheckBox17{&GroupBox8, "CheckBox17"};
    platform::CheckBox CheckBox18{&GroupBox8, "CheckBox18"};
    platform::CheckBox CheckBox19{&GroupBox8, "CheckBox19"};

    // Entries kept for the records: VIN, engine number, printing, environmental label,
    // maintenance kind.
    platform::Label Label3{this, "Label3"};
    platform::Edit Edit3{this, "Edit3"};
    platform::Label Label4{this, "Label4"};
    platform::Edit Edit4{this, "Edit4"};
    platform::GroupBox GroupBox3{this, "GroupBox3"};
    platform::RadioButton RadioButton3{&GroupBox3, "RadioButton3"};
    platform::RadioButton RadioButton4{&GroupBox3, "RadioButton4"};
    platform::GroupBox GroupBox5{this, "GroupBox5"};
    platform::RadioButton RadioButton5{&GroupBox5, "RadioButton5"};
    platform::RadioButton RadioButton6{&GroupBox5, "RadioButton6"};
    platform::ComboBox ComboBox3{this, "ComboBox3"};
    platform::Label Label8{this, "Label8"};

    platform::Button btnStart{this, "btnStart"};

    void FormCreate();
    void FormActivate();
    void FormPaint(platform::Canvas& canvas);
    void FormClose();
    void Edit1Change();
    void Edit1KeyPress(char key);
    void VehiModelChange();
    void VehiModelKeyPress(char key);
    void Edit2Change();
    void firstcheckClick();
    void btnStartClick();

    void fillFromVehicle();
    // From the model's row.
    void fillModelInfo(const DbRow& model);
    void clearModelInfo();
    // Hides and clears the axle boxes beyond count (1..5); another count changes nothing.
    void showAxleBoxes(int count);
    void appendVehicleRow();
    void updateVehicleRow(const DbRow& vehicle);
    void appendModelRow();
    void updateModelRow(const DbRow& model);

    // Service brake, park axle and side-slip axle boxes, axle 1 first.
    const std::array<platform::CheckBox*, 5> serviceBrakeBoxes{&CheckBox2, &CheckBox3, &CheckBox7,
                                                               &CheckBox8, &CheckBox14};
    const std::array<platform::CheckBox*, 5> parkAxleBoxes{&CheckBox9, &CheckBox10, &CheckBox11,
                                                           &CheckBox12, &CheckBox13};
    const std::array<platform::CheckBox*, 5> sideSlipAxleBoxes{
        &CheckBox15, &CheckBox16, &CheckBox17, &CheckBox18, &CheckBox19};

private:
    void design();
    void applyCaptions();
    void applyTextCharset(platform::Container& container);
    // The message box of a refused entry; returns false for the caller to end with.
    bool refuse(const std::string& message);
    bool entriesPass();
    // The ticked park axle boxes as bits: bit 0 axle 1 ... bit 4 axle 5.
    std::int32_t parkLocation() const;
    void storeModel();
    void storeOwner();
    void storeVehicle();
};

extern TbookForm* bookForm;

// The item lists of VehiModel and Chezhu, in the current directory.
inline constexpr char modelListFile[] = "modellist.txt";
inline constexpr char ownerListFile[] = "ownerlist.txt";

} // namespace inspline
