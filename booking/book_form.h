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

    platform::Label plateLabel{this, "Label1"};
    platform::Edit plateEdit{this, "Edit1"};
    platform::Label ownerLabel{this, "Label2"};
    platform::ComboBox Chezhu{this, "Chezhu"};
    platform::Label modelLabel{this, "Label5"};
    platform::ComboBox VehiModel{this, "VehiModel"};
    platform::Label Lab_regdate{this, "Lab_regdate"};
    platform::Edit RegistDate{this, "RegistDate"};

    // The model's data.
    platform::Panel modelinfo{this, "modelinfo"};
    platform::Label axleCountLabel{&modelinfo, "Label9"};
    platform::Edit axleCountEdit{&modelinfo, "Edit2"};
    platform::GroupBox parkAxleGroup{&modelinfo, "GroupBox4"};
    platform::CheckBox parkAxle1Box{&parkAxleGroup, "CheckBox9"};
    platform::CheckBox parkAxle2Box{&parkAxleGroup, "CheckBox10"};
    platform::CheckBox parkAxle3Box{&parkAxleGroup, "CheckBox11"};
    platform::CheckBox parkAxle4Box{&parkAxleGroup, "CheckBox12"};
    platform::CheckBox parkAxle5Box{&parkAxleGroup, "CheckBox13"};
    platform::ComboBox FuelBox{&modelinfo, "FuelBox"};
    platform::ComboBox DriverBox{&modelinfo, "DriverBox"};
    platform::ComboBox VeType{&modelinfo, "VeType"};
    platform::GroupBox lampCountGroup{&modelinfo, "GroupBox2"};
    platform::RadioButton twoLampsRadio{&lampCountGroup, "RadioButton1"};
    platform::RadioButton fourLampsRadio{&lampCountGroup, "RadioButton2"};

    // The test items and the kind of inspection.
    platform::GroupBox itemsGroup{this, "GroupBox1"};
    platform::GroupBox inspectionKindGroup{&itemsGroup, "GroupBox7"};
    platform::RadioButton firstcheck{&inspectionKindGroup, "firstcheck"};
    platform::RadioButton reinspectionRadio{&inspectionKindGroup, "RadioButton8"};
    platform::CheckBox sideSlipBox{&itemsGroup, "CheckBox1"};
    platform::GroupBox serviceBrakeGroup{&itemsGroup, "GroupBox6"};
    platform::CheckBox serviceBrake1Box{&serviceBrakeGroup, "CheckBox2"};
    platform::CheckBox serviceBrake2Box{&serviceBrakeGroup, "CheckBox3"};
    platform::CheckBox serviceBrake3Box{&serviceBrakeGroup, "CheckBox7"};
    platform::CheckBox serviceBrake4Box{&serviceBrakeGroup, "CheckBox8"};
    platform::CheckBox serviceBrake5Box{&serviceBrakeGroup, "CheckBox14"};
    platform::CheckBox parkBrakeBox{&itemsGroup, "CheckBox5"};
    platform::CheckBox suspensionBox{&itemsGroup, "CheckBox20"};
    platform::CheckBox headlampsBox{&itemsGroup, "CheckBox4"};
    platform::CheckBox emissionsBox{&itemsGroup, "CheckBox6"};
    platform::GroupBox sideSlipAxleGroup{&itemsGroup, "GroupBox8"};
    platform::CheckBox sideSlipAxle1Box{&sideSlipAxleGroup, "CheckBox15"};
    platform::CheckBox sideSlipAxle2Box{&sideSlipAxleGroup, "CheckBox16"};
    platform::CheckBox sideSlipAxle3Box{&sideSlipAxleGroup, "CheckBox17"};
    platform::CheckBox sideSlipAxle4Box{&sideSlipAxleGroup, "CheckBox18"};
    platform::CheckBox sideSlipAxle5Box{&sideSlipAxleGroup, "CheckBox19"};

    // Entries kept for the records: VIN, engine number, printing, environmental label,
    // maintenance kind.
    platform::Label vinLabel{this, "Label3"};
    platform::Edit vinEdit{this, "Edit3"};
    platform::Label engineNumberLabel{this, "Label4"};
    platform::Edit engineNumberEdit{this, "Edit4"};
    platform::GroupBox printGroup{this, "GroupBox3"};
    platform::RadioButton printRadio{&printGroup, "RadioButton3"};
    platform::RadioButton noPrintRadio{&printGroup, "RadioButton4"};
    platform::GroupBox envLabelGroup{this, "GroupBox5"};
    platform::RadioButton yellowLabelRadio{&envLabelGroup, "RadioButton5"};
    platform::RadioButton greenLabelRadio{&envLabelGroup, "RadioButton6"};
    platform::ComboBox maintenanceKindBox{this, "ComboBox3"};
    // Hidden; no operation uses it.
    platform::Label spareLabel{this, "Label8"};

    platform::Button btnStart{this, "btnStart"};

    void FormCreate();
    void FormActivate();
    void FormPaint(platform::Canvas& canvas);
    void FormClose();
    void Edit1Change();           // plateEdit
    void Edit1KeyPress(char key); // plateEdit
    void VehiModelChange();
    void VehiModelKeyPress(char key);
    void Edit2Change(); // axleCountEdit
    void firstcheckClick();
    void btnStartClick();

    // Opens for a new booking: no kind of test chosen, the vehicle's and the test's boxes
    // hidden until a plate is typed, the plate's lead text in place.
    void openForBooking();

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
    const std::array<platform::CheckBox*, 5> serviceBrakeBoxes{&serviceBrake1Box, &serviceBrake2Box,
                                                               &serviceBrake3Box, &serviceBrake4Box,
                                                               &serviceBrake5Box};
    const std::array<platform::CheckBox*, 5> parkAxleBoxes{
        &parkAxle1Box, &parkAxle2Box, &parkAxle3Box, &parkAxle4Box, &parkAxle5Box};
    const std::array<platform::CheckBox*, 5> sideSlipAxleBoxes{&sideSlipAxle1Box, &sideSlipAxle2Box,
                                                               &sideSlipAxle3Box, &sideSlipAxle4Box,
                                                               &sideSlipAxle5Box};

private:
    void design();
    void applyCaptions();
    void applyTextCharset(platform::Container& container);
    // The message box of a refused entry; returns false for the caller to end with.
    bool refuse(const std::string& message);
    bool entriesPass();
    // False, with the operator told, while the line controller is away.
    bool controllerThere();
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
