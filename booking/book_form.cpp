/*
 * Runs the booking window, where the operator enters a vehicle's plate, owner, model data and test
 * items before the vehicle goes onto the line. Typing a plate or model looks up vehicledata and
 * vehiclemodel rows by prefix and fills the form. The axle count decides which service brake, park
 * axle and side-slip axle boxes are shown, and boxes beyond the count are always unticked.
 * Pressing GO checks that the board is present, validates the entries, stores the model, owner and
 * vehicle rows, and then hands bookTest(*this) to the line window before the form closes. The
 * model and owner lists are kept in text files.
 */
#include "booking/book_form.h"

#include "booking/entry_text.h"
#include "booking/row_values.h"
#include "booking/vehicle_lookup.h"
#include "config/captions.h"
#include "config/control_settings.h"
#include "config/number_text.h"
#include "config/port_notice.h"
#include "config/registry_settings.h"
#include "db/result_writer.h"
#include "db/results_database.h"
#include "line/line_window.h"
#include "platform/application.h"
#include "platform/services.h"
#include "platform/text_list.h"

#include <algorithm>

namespace inspline {

TbookForm* bookForm = nullptr;

namespace {

constexpr char background[] = "background22.bmp";
constexpr char enterKey = '\r';
// Text and row lookups while typing start from this many characters.
constexpr std::size_t lookupFrom = 5;

// Returns the first vehicledata row whose RegisterNumber starts with the typed plate.
std::optional<DbRow> vehicleByPrefix(const std::string& plate) {
    return findRowByPrefix("vehicledata", "RegisterNumber", plate);
}

std::optional<DbRow> modelByPrefix(const std::string& model) {
    return findRowByPrefix("vehiclemodel", "Model", model);
}

// Text that cannot be parsed throws instead of yielding a default date, so a bad registration date
// stops both the fill and the insert that use it.
platform::DateTime dateOf(const std::string& text) {
    const std::optional<platform::DateTime> date = platform::parseDateTime(text);
    if (!date) {
        throw platform::Exception("'" + text + "' is not a valid date");
    }
    return *date;
}

std::string dateLiteral(const platform::DateTime& date) {
    // The date is formatted as an SQL datetime and then quoted as an SQL text literal.
    return sqlText(sqlDateTime(date));
}

// The item is added only when it is absent, but the file is rewritten every time, so it always
// mirrors the box's items.
void addUnlessListed(platform::ComboBox& box, const std::string& item, const char* file) {
    const auto& items = box.items();
    if (std::find(items.begin(), items.end(), item) == items.end()) {
        box.addItem(item);
    }
    platform::saveTextList(file, box.items());
}

} // namespace

TbookForm::TbookForm() : Form("bookForm", "TbookForm") {
    // design runs before any handler is attached, so its own setText and setChecked calls cannot
    // start lookups or axle changes.
    design();
    onActivate = [this] { FormActivate(); };
    onPaint = [this](platform::Canvas& canvas) { FormPaint(canvas); };
    onClose = [this] { FormClose(); };
    plateEdit.onChange = [this] { Edit1Change(); };
    plateEdit.onKeyPress = [this](char key) { Edit1KeyPress(key); };
    VehiModel.onChange = [this] { VehiModelChange(); };
    VehiModel.onKeyPress = [this](char key) { VehiModelKeyPress(key); };
    axleCountEdit.onChange = [this] { Edit2Change(); };
    firstcheck.onClick = [this] { firstcheckClick(); };
    btnStart.onClick = [this] { btnStartClick(); };
    // The create event's errors are reported like a handler's; the window is made regardless.
    if (platform::Application* app = platform::application()) {
        app->guard([this] { FormCreate(); });
    } else {
        // With no application, errors from FormCreate leave the constructor itself.
        FormCreate();
    }
}

// Captions are those the operator reads without control.ini; every paint replaces them. The
// plate, owner, model and registration date stand at the top, the model's data and the test
// items below, the start button at the bottom right.
void TbookForm::design() {
    setCaption("log in");
    setBounds({200, 150, 800, 600});
    setClientSize(792, 566);
    setFont({"MS Sans Serif", 16, false, false, platform::charsets::gb2312});

    const auto label = [](platform::Label& l, int x, int y, const char* caption) {
        l.setBounds({x, y, 0, 0});
        l.setCaption(caption);
    };
    const auto check = [](platform::CheckControl& c, platform::Bounds b, const char* caption) {
        c.setBounds(b);
        c.setCaption(caption);
    };

    label(plateLabel, 24, 28, "PlateNumber");
    plateEdit.setBounds({160, 24, 200, 24});
    plateEdit.setUpperCase(true);
    label(ownerLabel, 400, 28, "Owner");
    Chezhu.setBounds({536, 24, 232, 24});
    label(modelLabel, 24, 68, "Model");
    VehiModel.setBounds({160, 64, 200, 24});
    VehiModel.setUpperCase(true);
    label(Lab_regdate, 400, 68, "Register Date");
    RegistDate.setBounds({536, 64, 232, 24});

    modelinfo.setBounds({24, 104, 744, 120});
    label(axleCountLabel, 16, 20, "Axle Count");
    axleCountEdit.setBounds({120, 16, 60, 24});
    axleCountEdit.setText("2");
    // This matches the default text "2" above, so the boxes for axles 3 to 5 start out hidden.
    showAxleBoxes(2);
    parkAxleGroup.setBounds({200, 8, 528, 56});
    parkAxleGroup.setCaption("Park Setup");
    for (std::size_t i = 0; i < parkAxleBoxes.size(); ++i) {
        // Boxes step 100 pixels apart: axle 5 (i = 4) sits at x = 412.
        check(*parkAxleBoxes[i], {12 + 100 * static_cast<int>(i), 22, 90, 24},
              ("Ax." + std::to_string(i + 1)).c_str());
    }
    FuelBox.setBounds({16, 80, 120, 24});
    FuelBox.setItems({"\xC6\xFB\xD3\xCD" /* 汽油 */, "\xB2\xF1\xD3\xCD" /* 柴油 */});
    DriverBox.setBounds({152, 80, 120, 24});
    DriverBox.setItems({"\xC7\xB0\xC7\xFD" /* 前驱 */, "\xBA\xF3\xC7\xFD" /* 后驱 */});
    VeType.setBounds({288, 80, 160, 24});
    VeType.setItems({"\xB5\xDA\xD2\xBB\xC0\xE0\xC7\xE1\xD0\xCD\xB3\xB5" /* 第一类轻型车 */,
                     "\xB5\xDA\xB6\xFE\xC0\xE0\xC7\xE1\xD0\xCD\xB3\xB5" /* 第二类轻型车 */,
                     "\xD6\xD8\xD0\xCD\xB3\xB5" /* 重型车 */});
    lampCountGroup.setBounds({464, 68, 264, 44});
    check(twoLampsRadio, {12, 16, 110, 24}, "2");
    check(fourLampsRadio, {136, 16, 110, 24}, "4");
    // Four lamps is the default, the same one clearModelInfo restores.
    fourLampsRadio.setChecked(true);
    for (platform::Control* c :
         {static_cast<platform::Control*>(&FuelBox), static_cast<platform::Control*>(&DriverBox),
          static_cast<platform::Control*>(&VeType),
          static_cast<platform::Control*>(&lampCountGroup)}) {
        // These boxes are hidden but stay in use: fillModelInfo writes them and appendModelRow and
        // updateModelRow store their texts.
        c->hide();
    }

    itemsGroup.setBounds({24, 236, 744, 240});
    itemsGroup.setCaption("item");
    inspectionKindGroup.setBounds({16, 24, 320, 56});
    check(firstcheck, {12, 22, 140, 24}, "first time");
    check(reinspectionRadio, {164, 22, 140, 24}, "reinspection");
    check(sideSlipBox, {360, 44, 160, 24}, "sideslip");
    serviceBrakeGroup.setBounds({16, 92, 712, 56});
    serviceBrakeGroup.setCaption("strike");
    for (std::size_t i = 0; i < serviceBrakeBoxes.size(); ++i) {
        check(*serviceBrakeBoxes[i], {12 + 140 * static_cast<int>(i), 22, 120, 24},
              ("Ax." + std::to_string(i + 1)).c_str());
    }
    check(parkBrakeBox, {16, 164, 200, 24}, "park brake");
    check(suspensionBox, {16, 200, 200, 24}, "suspension");
    check(headlampsBox, {240, 164, 100, 24}, "light");
    check(emissionsBox, {240, 200, 100, 24}, "emission");
    sideSlipAxleGroup.setBounds({360, 156, 368, 56});
    sideSlipAxleGroup.setCaption("sideslip");
    for (std::size_t i = 0; i < sideSlipAxleBoxes.size(); ++i) {
        check(*sideSlipAxleBoxes[i], {12 + 70 * static_cast<int>(i), 22, 64, 24},
              ("Ax." + std::to_string(i + 1)).c_str());
    }
    for (platform::Control* c : {static_cast<platform::Control*>(&headlampsBox),
                                 static_cast<platform::Control*>(&emissionsBox),
                                 static_cast<platform::Control*>(&sideSlipAxleGroup)}) {
        // Hidden, yet firstcheckClick still ticks headlampsBox and emissionsBox.
        c->hide();
    }

    label(vinLabel, 24, 496, "VIN");
    vinEdit.setBounds({80, 492, 160, 24});
    label(engineNumberLabel, 256, 496, "Engine");
    engineNumberEdit.setBounds({320, 492, 160, 24});
    printGroup.setBounds({24, 488, 200, 56});
    check(printRadio, {12, 22, 80, 24}, "print");
    check(noPrintRadio, {100, 22, 80, 24}, "no print");
    noPrintRadio.setChecked(true);
    envLabelGroup.setBounds({240, 488, 200, 56});
    check(yellowLabelRadio, {12, 22, 80, 24}, "yellow");
    check(greenLabelRadio, {100, 22, 80, 24}, "green");
    maintenanceKindBox.setBounds({456, 500, 160, 24});
    label(spareLabel, 456, 530, "Label8");
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &vinLabel, &vinEdit, &engineNumberLabel, &engineNumberEdit, &printGroup,
             &envLabelGroup, &maintenanceKindBox, &spareLabel}) {
        c->hide();
    }

    btnStart.setBounds({648, 500, 120, 40});
    btnStart.setCaption("GO");
}

void TbookForm::FormCreate() {
    // Each combo's items come from its list file, the same file addUnlessListed rewrites when a
    // new item is stored.
    VehiModel.setItems(platform::loadTextList(modelListFile));
    Chezhu.setItems(platform::loadTextList(ownerListFile));
}

void TbookForm::FormActivate() {
    for (platform::Control* c :
         std::initializer_list<platform::Control*>{&plateEdit, &VehiModel, &Chezhu}) {
        // Only the three typed-in controls take the input charset; the captions take the text
        // charset in applyCaptions.
        c->setFontCharset(controlSettings.charsets.input);
    }
}

// Without its picture the window keeps its plain colour: the picture is decoration only.
void TbookForm::FormPaint(platform::Canvas& canvas) {
    tileBackground(canvas, background);
    // The captions are reapplied on every paint, so the configured texts replace those set in
    // design.
    applyCaptions();
}

void TbookForm::applyCaptions() {
    setCaption(captions.form_caption);
    btnStart.setCaption(captions.cap_btn_go);
    // The table holds pointers to the caption strings, so each paint reads their current values.
    const std::pair<platform::Control*, const std::string*> controlCaptions[] = {
        {&plateLabel, &captions.label_plateID},
        {&ownerLabel, &captions.label_owner},
        {&Lab_regdate, &captions.label_registdate},
        {&axleCountLabel, &captions.label_axlecount},
        {&parkAxleGroup, &captions.label_parkset},
        {&modelLabel, &captions.label_vehiclemodel},
        {&firstcheck, &captions.firstcheck_caption},
        {&reinspectionRadio, &captions.re_check_caption},
        {&itemsGroup, &captions.cap_items},
        {&serviceBrakeGroup, &captions.cap_strikebrake},
        {&sideSlipAxleGroup, &captions.cap_sideslip},
        {&serviceBrake1Box, &captions.checkbox2_caption},
        {&serviceBrake2Box, &captions.checkbox3_caption},
        {&serviceBrake3Box, &captions.checkbox7_caption},
        {&serviceBrake4Box, &captions.checkbox8_caption},
        {&serviceBrake5Box, &captions.checkbox14_caption},
        {&parkAxle1Box, &captions.checkbox9_caption},
        {&parkAxle2Box, &captions.checkbox10_caption},
        {&parkAxle3Box, &captions.checkbox11_caption},
        {&parkAxle4Box, &captions.checkbox12_caption},
        {&parkAxle5Box, &captions.checkbox13_caption},
        {&parkBrakeBox, &captions.checkbox5_caption},
        {&sideSlipBox, &captions.checkboxforsideslip_caption},
        {&suspensionBox, &captions.log_suspension_caption},
    };
    for (const auto& [control, caption] : controlCaptions) {
        control->setCaption(*caption);
    }
    // Nested children are reached through the recursion, and the two inspection-kind radios are
    // then given the text charset by name.
    applyTextCharset(*this);
    firstcheck.setFontCharset(controlSettings.charsets.text);
    reinspectionRadio.setFontCharset(controlSettings.charsets.text);
}

// Labels, group boxes and check boxes show configurable texts.
void TbookForm::applyTextCharset(platform::Container& container) {
    for (platform::Control* c : container.children()) {
        const platform::ControlKind kind = c->kind();
        if (kind == platform::ControlKind::Label || kind == platform::ControlKind::GroupBox ||
            kind == platform::ControlKind::CheckBox) {
            c->setFontCharset(controlSettings.charsets.text);
        }
        if (auto* inner = dynamic_cast<platform::Container*>(c)) {
            // For example, a park axle box lies inside parkAxleGroup inside modelinfo, and is
            // reached two levels down.
            applyTextCharset(*inner);
        }
    }
}

void TbookForm::FormClose() {
    // Closing the booking hands control back to the line's main window.
    lineWindow().showMainWindow();
}

void TbookForm::Edit1Change() {
    // Under five characters no query runs; with no matching row the form is left as it is while
    // the operator types.
    if (plateEdit.text().size() >= lookupFrom && vehicleByPrefix(trimText(plateEdit.text()))) {
        fillFromVehicle();
    }
}

void TbookForm::Edit1KeyPress(char key) {
    // Enter fills even without a match, and that clears the owner, model and date through
    // fillFromVehicle's no-vehicle path.
    if (key == enterKey && plateEdit.text().size() >= lookupFrom) {
        fillFromVehicle();
    }
}

void TbookForm::VehiModelChange() {
    const std::string model = trimText(VehiModel.text());
    if (model.empty()) {
        // An emptied model hides only the model panel; the items group and GO button keep their
        // visibility.
        clearModelInfo();
        modelinfo.hide();
        return;
    }
    // The lookup is a prefix match on the upper-case text, so a partly typed model can already
    // match a stored one.
    const std::optional<DbRow> row = modelByPrefix(upperText(model));
    if (row) {
        fillModelInfo(*row);
    } else {
        clearModelInfo();
    }
    // An unknown model hides the items and GO; Enter, handled in VehiModelKeyPress, brings them
    // back for a new model.
    for (platform::Control* c :
         std::initializer_list<platform::Control*>{&modelinfo, &itemsGroup, &btnStart}) {
        c->setVisible(row.has_value());
    }
}

// Enter on a model that is not yet in the table opens the model data for entry.
void TbookForm::VehiModelKeyPress(char key) {
    const std::string model = trimText(VehiModel.text());
    if (key != enterKey || model.empty()) {
        return;
    }
    modelinfo.show();
    if (const std::optional<DbRow> row = modelByPrefix(upperText(model))) {
        fillModelInfo(*row);
    } else {
        clearModelInfo();
    }
    itemsGroup.show();
    btnStart.show();
}

void TbookForm::Edit2Change() {
    // Text that is not a whole number is ignored, and showAxleBoxes ignores counts outside 1 to 5.
    if (const std::optional<std::int32_t> count = wholeNumber(axleCountEdit.text())) {
        showAxleBoxes(*count);
    }
}

void TbookForm::firstcheckClick() {
    for (platform::CheckBox* c :
         {&sideSlipBox, &sideSlipAxle1Box, &headlampsBox, &parkBrakeBox, &emissionsBox}) {
        c->setChecked(true);
    }
    // Only the visible axles are ticked, so brake boxes beyond the axle count stay clear.
    for (platform::CheckBox* c : serviceBrakeBoxes) {
        if (c->visible()) {
            c->setChecked(true);
        }
    }
}

void TbookForm::fillFromVehicle() {
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &ownerLabel, &modelLabel, &Chezhu, &VehiModel, &Lab_regdate, &RegistDate}) {
        // The vehicle's fields are shown whether or not the plate matches a row.
        c->show();
    }
    const std::optional<DbRow> vehicle = vehicleByPrefix(trimText(plateEdit.text()));
    if (!vehicle) {
        Chezhu.setText("");
        VehiModel.setText("");
        RegistDate.setText("");
        // With no stored vehicle the yellow label is chosen and the model data goes back to its
        // defaults.
        yellowLabelRadio.setChecked(true);
        clearModelInfo();
        modelinfo.hide();
        return;
    }
    VehiModel.setText(valueOf(*vehicle, "Model"));
    Chezhu.setText(valueOf(*vehicle, "Owner"));
    const std::string& registered = valueOf(*vehicle, "RegistDate");
    // An empty stored date stays empty; any other date is reformatted for display, and an
    // unparsable one throws.
    RegistDate.setText(registered.empty() ? "" : platform::dateText(dateOf(registered)));
    if (const std::optional<DbRow> model =
            findRow("vehiclemodel", "Model", valueOf(*vehicle, "Model"))) {
        for (platform::Control* c :
             std::initializer_list<platform::Control*>{&itemsGroup, &btnStart, &modelinfo}) {
            c->show();
        }
        fillModelInfo(*model);
    } else {
        clearModelInfo();
    }
}

void TbookForm::fillModelInfo(const DbRow& model) {
    FuelBox.setText(valueOf(model, "FuelType"));
    DriverBox.setText(valueOf(model, "DriveAxle"));
    axleCountEdit.setText(valueOf(model, "AxleNumber"));
    VeType.setText(valueOf(model, "VehicleType"));
    showAxleBoxes(integerOf(model, "AxleNumber"));
    const std::int32_t parkLocation = integerOf(model, "ParkLocation");
    for (std::size_t i = 0; i < parkAxleBoxes.size(); ++i) {
        // Ticks come from the bits but are never removed: 6 (binary 110) ticks axles 2 and 3, and
        // any other box already ticked stays ticked.
        if ((parkLocation >> i) & 1) {
            parkAxleBoxes[i]->setChecked(true);
        }
    }
    const std::int32_t lights = integerOf(model, "LightNumber");
    // A light count other than 2 or 4 leaves the radios as they were.
    if (lights == 2) {
        twoLampsRadio.setChecked(true);
    } else if (lights == 4) {
        fourLampsRadio.setChecked(true);
    }
}

void TbookForm::clearModelInfo() {
    for (platform::CheckBox* c : parkAxleBoxes) {
        // By default only the axle 2 box is ticked for parking.
        c->setChecked(c == &parkAxle2Box);
    }
    fourLampsRadio.setChecked(true);
    FuelBox.setText("");
    DriverBox.setText("");
    axleCountEdit.setText("2");
    showAxleBoxes(2);
}

void TbookForm::showAxleBoxes(int count) {
    // Counts outside 1 to 5 change nothing, which is the same range entriesPass enforces.
    if (count < 1 || count > 5) {
        return;
    }
    for (const auto* boxes : {&serviceBrakeBoxes, &parkAxleBoxes, &sideSlipAxleBoxes}) {
        for (std::size_t i = 0; i < boxes->size(); ++i) {
            // With count 3, indexes 0 to 2 are shown and 3 and 4 are hidden and unticked in all
            // three groups, so hidden boxes never reach parkLocation or the item check.
            const bool shown = static_cast<int>(i) < count;
            (*boxes)[i]->setVisible(shown);
            if (!shown) {
                (*boxes)[i]->setChecked(false);
            }
        }
    }
}

bool TbookForm::refuse(const std::string& message) {
    platform::services().messageBox(message, "Hi", platform::mb::ok);
    return false;
}

bool TbookForm::entriesPass() {
    // The length is taken from the untrimmed text.
    if (plateEdit.text().size() < 3) {
        return refuse(captions.msg_plateID);
    }
    if (trimText(VehiModel.text()).empty()) {
        return refuse(captions.msg_model_what);
    }
    // At least one park axle must be ticked; the model stores these ticks as ParkLocation.
    if (std::none_of(parkAxleBoxes.begin(), parkAxleBoxes.end(),
                     [](const platform::CheckBox* c) { return c->checked(); })) {
        return refuse(captions.msg_parksetup_notav);
    }
    const std::optional<std::int32_t> axles = wholeNumber(axleCountEdit.text());
    if (!axles) {
        return refuse(captions.msg_invalid_axlecount);
    }
    if (*axles < 1 || *axles > 5) {
        return refuse(captions.msg_axlecount_outofrange);
    }
    // Neither chosen: the test's results would find no row.
    if (!firstcheck.checked() && !reinspectionRadio.checked()) {
        return refuse(captions.msg_first_or_recheck);
    }
    BookedTest earlier;
    // The earlier booking filled in by checkReinspection is not used here. On failure the radio is
    // unticked, so the next GO is refused until a kind is chosen again.
    if (reinspectionRadio.checked() && !checkReinspection(trimText(plateEdit.text()), earlier)) {
        reinspectionRadio.setChecked(false);
        return refuse(captions.msg_data_not_available);
    }
    return true;
}

// A test without the board would wait at its first position for good, after the booking had
// set up its rows.
bool TbookForm::controllerThere() {
    LineWindow& window = lineWindow();
    if (!window.boardAway()) {
        // With the board present, no message is shown.
        return true;
    }
    const std::string port = window.boardPortName();
    // The configured notice is completed with the controller's name and its port.
    platform::services().messageBox(portNotice(controlSettings.ports.noBookingNotice,
                                               controlSettings.ports.controllerName, port),
                                    "ports", platform::mb::ok | platform::mb::iconWarning);
    return false;
}

void TbookForm::openForBooking() {
    show();
    firstcheck.setChecked(false);
    // Both radios start unticked, so entriesPass refuses until the operator chooses one.
    reinspectionRadio.setChecked(false);
    platform::Control* const hidden[] = {
        &ownerLabel, &modelLabel, &Chezhu,     &VehiModel, &Lab_regdate,       &RegistDate,
        &modelinfo,  &itemsGroup, &printGroup, &btnStart,  &maintenanceKindBox};
    for (platform::Control* c : hidden) {
        c->hide();
    }
    // The suspension item is offered only while dedicWeigher is 0.
    suspensionBox.setVisible(registrySettings.dedicWeigher == 0);
    plateEdit.setText(registrySettings.leadstring);
    // The caret goes after the third character of the prefilled plate text.
    plateEdit.setSelStart(3);
}

void TbookForm::btnStartClick() {
    // The board is checked first, so nothing is written while it is away; writeKeptResults runs
    // before validation, even for a booking that is then refused.
    if (!controllerThere()) {
        return;
    }
    writeKeptResults(controlSettings.database.resultsKeptNotice);
    if (!entriesPass()) {
        return;
    }
    // This cannot be empty, because entriesPass refused non-numbers. Applying it again hides and
    // unticks the boxes beyond the count before anything is stored or counted.
    showAxleBoxes(*wholeNumber(axleCountEdit.text()));
    // The rows are stored before the item check, so a booking refused for having no items still
    // has its model, vehicle and owner list written.
    storeModel();
    storeOwner();
    storeVehicle();
    // Only a service brake, the park brake or side slip counts; suspension, headlamps and
    // emissions alone are refused.
    const bool anyItem = std::any_of(serviceBrakeBoxes.begin(), serviceBrakeBoxes.end(),
                                     [](const platform::CheckBox* c) { return c->checked(); }) ||
                         parkBrakeBox.checked() || sideSlipBox.checked();
    if (!anyItem) {
        platform::services().messageBox(captions.msg_check1item_atleast, "attention...",
                                        platform::mb::ok);
        return;
    }
    // bookTest reads the form, so it runs before close.
    lineWindow().startTest(bookTest(*this));
    close();
}

void TbookForm::storeModel() {
    // The model key is trimmed and upper-case, the same form appendModelRow writes.
    const std::string model = upperText(trimText(VehiModel.text()));
    if (const std::optional<DbRow> row = findRow("vehiclemodel", "Model", model)) {
        updateModelRow(*row);
        return;
    }
    appendModelRow();
    addUnlessListed(VehiModel, trimText(VehiModel.text()), modelListFile);
}

// An owner left empty names nobody, so it joins no list.
void TbookForm::storeOwner() {
    const std::string owner = trimText(Chezhu.text());
    // An owner is listed only when no vehicle row already names them.
    if (!owner.empty() && !findRow("vehicledata", "Owner", owner)) {
        addUnlessListed(Chezhu, owner, ownerListFile);
    }
}

void TbookForm::storeVehicle() {
    if (const std::optional<DbRow> row =
            findRow("vehicledata", "RegisterNumber", trimText(plateEdit.text()))) {
        updateVehicleRow(*row);
    } else {
        appendVehicleRow();
    }
}

void TbookForm::appendVehicleRow() {
    std::vector<DbAssignment> values;
    const auto text = [&values](const char* column, const std::string& value) {
        // Empty entries are left out of the insert.
        if (!value.empty()) {
            values.emplace_back(column, sqlText(value));
        }
    };
    text("RegisterNumber", trimText(plateEdit.text()));
    text("Owner", trimText(Chezhu.text()));
    text("VIN", trimText(vinEdit.text()));
    text("EngineSN", trimText(engineNumberEdit.text()));
    text("Model", upperText(trimText(VehiModel.text())));
    const std::string registered = trimText(RegistDate.text());
    if (!registered.empty()) {
        // A date that cannot be parsed throws, and then no row is appended.
        values.emplace_back("RegistDate", dateLiteral(dateOf(registered)));
    }
    appendRow("vehicledata", values);
}

void TbookForm::updateVehicleRow(const DbRow& vehicle) {
    std::vector<DbAssignment> values;
    // Owner and model are written only when they changed; the date is written whenever it parses,
    // and an empty or unparsable date leaves the stored one.
    if (trimText(Chezhu.text()) != valueOf(vehicle, "Owner")) {
        values.emplace_back("Owner", sqlText(Chezhu.text()));
    }
    const std::string model = upperText(trimText(VehiModel.text()));
    if (model != valueOf(vehicle, "Model")) {
        values.emplace_back("Model", sqlText(model));
    }
    if (const std::optional<platform::DateTime> date =
            platform::parseDateTime(trimText(RegistDate.text()))) {
        values.emplace_back("RegistDate", dateLiteral(*date));
    }
    // The row is found again by its stored RegisterNumber.
    updateRow("vehicledata", "RegisterNumber", valueOf(vehicle, "RegisterNumber"), values);
}

void TbookForm::appendModelRow() {
    std::vector<DbAssignment> values{{"Model", sqlText(upperText(trimText(VehiModel.text())))}};
    for (const auto& [column, box] :
         {std::pair{"FuelType", &FuelBox}, std::pair{"DriveAxle", &DriverBox},
          std::pair{"VehicleType", &VeType}}) {
        const std::string value = trimText(box->text());
        if (!value.empty()) {
            values.emplace_back(column, sqlText(value));
        }
    }
    // LightNumber is always 2 or 4, taken from the radios.
    values.emplace_back("LightNumber", twoLampsRadio.checked() ? "2" : "4");
    // A non-numeric axle count is left out of the new row.
    if (const std::optional<std::int32_t> axles = wholeNumber(axleCountEdit.text())) {
        values.emplace_back("AxleNumber", std::to_string(*axles));
    }
    values.emplace_back("ParkLocation", std::to_string(parkLocation()));
    appendRow("vehiclemodel", values);
}

void TbookForm::updateModelRow(const DbRow& model) {
    std::vector<DbAssignment> values;
    const std::string fuel = trimText(FuelBox.text());
    if (fuel != valueOf(model, "FuelType")) {
        values.emplace_back("FuelType", sqlText(fuel));
    }
    const std::optional<std::int32_t> axles = wholeNumber(axleCountEdit.text());
    // A non-numeric axle count leaves the stored value unchanged.
    if (axles && *axles != integerOf(model, "AxleNumber")) {
        values.emplace_back("AxleNumber", std::to_string(*axles));
    }
    if (VeType.text() != valueOf(model, "VehicleType")) {
        values.emplace_back("VehicleType", sqlText(VeType.text()));
    }
    const std::int32_t park = parkLocation();
    if (park != integerOf(model, "ParkLocation")) {
        values.emplace_back("ParkLocation", std::to_string(park));
    }
    // LightNumber is written on every update, changed or not.
    values.emplace_back("LightNumber", twoLampsRadio.checked() ? "2" : "4");
    updateRow("vehiclemodel", "Model", valueOf(model, "Model"), values);
}

std::int32_t TbookForm::parkLocation() const {
    std::int32_t location = 0;
    for (std::size_t i = 0; i < parkAxleBoxes.size(); ++i) {
        if (parkAxleBoxes[i]->checked()) {
            // Ticking axles 1 and 3 gives 1 | 4 = 5; fillModelInfo reads the same bits back.
            location |= 1 << i;
        }
    }
    return location;
}

} // namespace inspline
