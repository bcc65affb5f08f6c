/*
 * Builds and drives the full-screen calibration window for the brake, weigher and side-slip
 * channels. The constructor lays out every control through design and ties each button, the
 * polarity box and painting to a handler. A start button puts the line session on that channel's
 * view, sets the guidance line, sends the board a command letter and leaves only that channel's
 * point buttons enabled. A point button passes the channel's read-only raw reading and its typed
 * reference to takeCalibrationPoint. Every paint tiles the background and then applies the
 * settings' captions and charsets, so captions set in design show only until the first paint.
 */
#include "calibration/cal_form.h"

#include "calibration/calibration_points.h"
#include "comm/line_controller.h"
#include "config/captions.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "line/line_window.h"
#include "line/session_state.h"

namespace inspline {

// The one global handle to the window; it starts null, and no code in this source assigns it.
Tcalform* calform = nullptr;

namespace {

// Tiled over the client area by FormPaint before the captions are applied.
constexpr char background[] = "background22.bmp";
// Caption of all five point buttons; left and right below head the two channel columns of the
// brake and weigher groups.
constexpr char ok[] = "\xC8\xB7\xB6\xA8" /* 确定 */;
constexpr char left[] = "\xD7\xF3\xB2\xE0" /* 左侧 */;
constexpr char right[] = "\xD3\xD2\xB2\xE0" /* 右侧 */;

// The live views' positions.
constexpr std::int32_t sideSlipView = 33;
// startView writes one of these three into the line session's position before the board gets its
// command.
constexpr std::int32_t weigherView = 34;
constexpr std::int32_t brakeView = 35;

} // namespace

Tcalform::Tcalform() : Form("calform", "Tcalform") {
    // The controls are laid out first; then each control's click is routed to its numbered handler
    // and painting to FormPaint.
    design();
    brakeStartButton.onClick = [this] { Button1Click(); };
    weigherStartButton.onClick = [this] { Button2Click(); };
    sideSlipStartButton.onClick = [this] { Button3Click(); };
    brakeLeftPointButton.onClick = [this] { Button4Click(); };
    brakeRightPointButton.onClick = [this] { Button5Click(); };
    weigherLeftPointButton.onClick = [this] { Button6Click(); };
    weigherRightPointButton.onClick = [this] { Button7Click(); };
    sideSlipPointButton.onClick = [this] { Button8Click(); };
    polarityBox.onClick = [this] { CheckBox1Click(); };
    finishButton.onClick = [this] { Button9Click(); };
    onPaint = [this](platform::Canvas& canvas) { FormPaint(canvas); };
}

// Borderless and filling the screen: the three groups one above the other in the middle, the
// finish button at the left. Within a group the row heads stand left, the left channel in the
// first column and the right channel in the second, each reference with its point button.
void Tcalform::design() {
    setCaption("calform");
    setBorderless(true);
    setWindowState(platform::WindowState::Maximized);
    // The fixed coordinates below are laid out for this 1280 by 1024 client area; the window is
    // also maximised.
    setClientSize(1280, 1024);
    // GB2312 is the form-wide charset; applyCaptions later sets each listed control's charset from
    // controlSettings instead.
    setFont({"MS Sans Serif", 16, false, false, platform::charsets::gb2312});

    // Holds a reference to the member group box, so the loop sets up the real control.
    struct Group {
        platform::GroupBox& box;
        int top;
        int height;
        const char* caption;
    };
    // Each group is 800 wide from x 240, which centres it in 1280 (240 + 800 + 240). Each is 220
    // high with 20 between: 120 to 340, 360 to 580 and 600 to 820.
    for (const Group& g : {Group{brakeGroup, 120, 220, "\xD6\xC6\xB6\xAF" /* 制动 */},
                           Group{weigherGroup, 360, 220, "\xD0\xFC\xBC\xDC" /* 悬架 */},
                           Group{sideSlipGroup, 600, 220, "\xB2\xE0\xBB\xAC" /* 侧滑 */}}) {
        g.box.setBounds({240, g.top, 800, g.height});
        g.box.setCaption(g.caption);
    }

    // Rows inside a group sit at top 56 for raw readings, 96 for measured values and 136 for
    // references; the left channel's edits start at x 200 and the right's at 480.
    constexpr int leftColumn = 200, rightColumn = 480, rowHead = 16, width = 120, height = 24;
    const auto head = [&](platform::Label& label, int top, const char* caption) {
        // Placed 4 below its row's edit top, so the label text lines up with the 24-high edit.
        label.setBounds({rowHead, top + 4, 0, 0});
        label.setCaption(caption);
    };
    const auto edit = [&](platform::Edit& e, int column, int top) {
        e.setBounds({column, top, width, height});
    };
    // Every reference edit starts as "0", and takeCalibrationPoint treats a reference of 0 as a
    // zero point, so clicking a point button without typing takes that channel's zero.
    const auto reference = [&](platform::Edit& e, int column, const char* hint) {
        edit(e, column, 136);
        e.setText("0");
        e.setHint(hint);
    };
    const auto point = [&](platform::Button& b, int column, bool enabled) {
        // Placed 140 right of its column, 20 past the 120-wide edit; top 134 and height 28 centre
        // it on the edit's 136 to 160 span, both around 148.
        b.setBounds({column + 140, 134, 80, 28});
        b.setCaption(ok);
        b.setEnabled(enabled);
    };
    const auto start = [&](platform::Button& b, const char* caption, const char* hint) {
        // Start buttons sit at the row-head x near the group's top, left of both channel columns.
        b.setBounds({rowHead, 40, 120, 32});
        b.setCaption(caption);
        b.setHint(hint);
    };
    const auto columnHeads = [&](platform::Label& l, platform::Label& r) {
        l.setBounds({leftColumn, 20, 0, 0});
        l.setCaption(left);
        r.setBounds({rightColumn, 20, 0, 0});
        r.setCaption(right);
    };
    constexpr char begin[] = "\xBF\xAA\xCA\xBC" /* 开始 */;

    start(brakeStartButton, begin,
          "\xB0\xB4\xB4\xCB\xBC\xFC\xBF\xAA\xCA\xBC\xB1\xEA\xB6\xA8\xD6\xC6\xB6\xAF\xB2\xE2\xCA\xD4"
          "\xCF\xB5\xCD\xB3" /* 按此键开始标定制动测试系统 */);
    columnHeads(brakeLeftLabel, brakeRightLabel);
    edit(brakeLeftRawEdit, leftColumn, 56);
    edit(brakeRightRawEdit, rightColumn, 56);
    head(brakeMeasuredLabel, 96, "\xCA\xB5\xB2\xE2\xD6\xB5(N)" /* 实测值(N) */);
    edit(brakeLeftMeasuredEdit, leftColumn, 96);
    edit(brakeRightMeasuredEdit, rightColumn, 96);
    head(brakeReferenceLabel, 136, "\xB1\xEA\xB3\xC6\xD6\xB5(N)" /* 标称值(N) */);
    brakeReferenceLabel.setHint("\xB1\xEA\xD7\xBC\xC0\xAD\xC1\xA6\xBC\xC6\xD6\xB8\xCA\xBE\xD6\xB5"
                                /* 标准拉力计指示值 */);
    reference(brakeLeftReferenceEdit, leftColumn,
              "\xD4\xDA\xB4\xCB\xCA\xE4\xC8\xEB\xBC\xD3\xD4\xDA\xD7\xF3\xB2\xE0\xB1\xEA\xB6\xA8\xB5"
              "\xE3\xC9\xCF\xB5\xC4\xC1\xA6\xD6\xB5,\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA"
              "1999N!" /* 在此输入加在左侧标定点上的力值,必须大于1999N! */);
    reference(brakeRightReferenceEdit, rightColumn,
              "\xD4\xDA\xB4\xCB\xCA\xE4\xC8\xEB\xBC\xD3\xD3\xDA\xD3\xD2\xB2\xE0\xB1\xEA\xB6\xA8\xB5"
              "\xE3\xC1\xA6\xD6\xB5,\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA"
              "1999N!" /* 在此输入加于右侧标定点力值,必须大于1999N! */);
    // Only the brake point buttons start enabled; the weigher and side-slip ones wait until their
    // start button runs startView.
    point(brakeLeftPointButton, leftColumn, true);
    point(brakeRightPointButton, rightColumn, true);

    start(weigherStartButton, begin,
          "\xB0\xB4\xB4\xCB\xBC\xFC\xBF\xAA\xCA\xBC\xB1\xEA\xB6\xA8\xD0\xFC\xBC\xDC\xB2\xE2\xCA\xD4"
          "\xB2\xBF\xB7\xD6" /* 按此键开始标定悬架测试部分 */);
    columnHeads(weigherLeftLabel, weigherRightLabel);
    edit(weigherLeftRawEdit, leftColumn, 56);
    edit(weigherRightRawEdit, rightColumn, 56);
    head(weigherMeasuredLabel, 96, "\xCA\xB5\xB2\xE2\xD6\xB5(kg)" /* 实测值(kg) */);
    edit(weigherLeftMeasuredEdit, leftColumn, 96);
    edit(weigherRightMeasuredEdit, rightColumn, 96);
    head(weigherReferenceLabel, 136, "\xB1\xEA\xB3\xC6\xD6\xB5(kg)" /* 标称值(kg) */);
    weigherReferenceLabel.setHint(
        "\xBC\xD3\xD4\xDA\xD0\xFC\xB9\xD2\xCC\xA8\xC9\xCF\xB5\xC4\xB1\xEA\xD7\xBC"
        "\xED\xC0\xC2\xEB\xB5\xC4\xD6\xCA\xC1\xBF\xBB\xF2\xC6\xE4\xCB\xFC\xC1\xA6\xB1\xEA"
        "\xD7\xBC\xC6\xF7\xCA\xBE\xD6\xB5"
        /* 加在悬挂台上的标准砝码的质量或其它力标准器示值 */);
    reference(weigherLeftReferenceEdit, leftColumn,
              "\xD4\xDA\xB4\xCB\xCA\xE4\xC8\xEB\xD7\xF3\xB2\xE0\xD0\xFC\xBC\xDC\xCC\xA8\xD4\xD8\xD6"
              "\xCA\xC1\xBF,\xB4\xF3\xD3\xDA"
              "199kg\xB2\xC5\xD3\xD0\xD0\xA7" /* 在此输入左侧悬架台载质量,大于199kg才有效 */);
    reference(weigherRightReferenceEdit, rightColumn,
              "\xD4\xDA\xB4\xCB\xCA\xE4\xC8\xEB\xD3\xD2\xB2\xE0\xD0\xFC\xBC\xDC\xCC\xA8\xB5\xB1\xC7"
              "\xB0\xD4\xD8\xD6\xCA\xC1\xBF,\xD0\xEB\xB4\xF3\xD3\xDA"
              "199kg" /* 在此输入右侧悬架台当前载质量,须大于199kg */);
    point(weigherLeftPointButton, leftColumn, false);
    point(weigherRightPointButton, rightColumn, false);

    start(sideSlipStartButton, "treat this",
          "\xB0\xB4\xCF\xC2\xB4\xCB\xBC\xFC\xBC\xB4\xBF\xAA\xCA\xBC\xB1\xEA\xB6\xA8\xC7\xB0\xC2\xD6"
          "\xB6\xA8\xCE\xBB" /* 按下此键即开始标定前轮定位 */);
    // Side slip has a single channel, laid out in the left column; the polarity box takes the
    // right column's raw-reading row.
    edit(sideSlipRawEdit, leftColumn, 56);
    head(sideSlipMeasuredLabel, 96, "\xB2\xE2\xC1\xBF\xD6\xB5(m/km)" /* 测量值(m/km) */);
    edit(sideSlipMeasuredEdit, leftColumn, 96);
    head(sideSlipReferenceLabel, 136, "\xB1\xEA\xB3\xC6\xD6\xB5(mm)" /* 标称值(mm) */);
    reference(sideSlipReferenceEdit, leftColumn,
              "\xB2\xE0\xBB\xAC\xB0\xE5\xC6\xAB\xC0\xEB\xD7\xD4\xD3\xC9\xCE\xBB\xD6\xC3\xBA\xC1\xC3"
              "\xD7\xCA\xFD,\xD2\xAA\xC7\xF3\xB2\xBB\xD0\xA1\xD3\xDA"
              "5mm" /* 侧滑板偏离自由位置毫米数,要求不小于5mm */);
    point(sideSlipPointButton, leftColumn, false);
    polarityBox.setBounds({rightColumn, 56, 280, 24});
    polarityBox.setCaption("chkbox1");

    // These cannot be typed into; their text is what the point buttons hand on as the reading.
    for (platform::Edit* raw : {&brakeLeftRawEdit, &brakeRightRawEdit, &weigherLeftRawEdit,
                                &weigherRightRawEdit, &sideSlipRawEdit}) {
        raw->setReadOnly(true);
    }
    // Outside the groups, at the bottom left of the layout.
    finishButton.setBounds({40, 900, 120, 40});
    finishButton.setCaption("finish");
}

void Tcalform::openForCalibration() {
    // Its click handler saves what it shows: filling it is no choice of the technician's.
    polarityBox.setCheckedQuietly(savedPolarityTicked());
    show();
    // These are the right weigher channel's controls and both weigher column heads. They are
    // hidden for dedicWeigher 1 or 3, leaving only the left channel, and shown again for any value
    // other than 1, 2 and 3.
    platform::Control* const rightWeigher[] = {
        &weigherLeftLabel,          &weigherRightLabel,        &weigherRightRawEdit,
        &weigherRightReferenceEdit, &weigherRightMeasuredEdit, &weigherRightPointButton};
    if (registrySettings.dedicWeigher == 1 || registrySettings.dedicWeigher == 3) {
        for (platform::Control* c : rightWeigher) {
            c->hide();
        }
        weigherGroup.setCaption("\xD6\xE1\xD6\xD8" /* 轴重 */);
    } else if (registrySettings.dedicWeigher == 2) {
        weigherGroup.setCaption("\xC2\xD6\xD6\xD8" /* 轮重 */);
    } else {
        // This branch covers 0, the value for which planOf adds suspension positions to a booked
        // test, and any other value.
        weigherGroup.setCaption("\xD0\xFC\xBC\xDC" /* 悬架 */);
        for (platform::Control* c : rightWeigher) {
            c->show();
        }
    }
}

void Tcalform::startView(std::int32_t view, Guidance prompt, const char* command,
                         std::initializer_list<platform::Button*> enabled,
                         std::initializer_list<platform::Button*> disabled) {
    // The session position is set before the command goes to the board, and guideLine2 takes the
    // guidance text for prompt.
    lineWindow().session().position = view;
    guideLine2 = controlSettings.guidance.text(prompt);
    lineWindow().sendToBoard(command);
    // Enabling first and disabling second leaves only the chosen channel's point buttons
    // clickable; a button in both lists ends disabled.
    for (platform::Button* b : enabled) {
        b->setEnabled(true);
    }
    for (platform::Button* b : disabled) {
        b->setEnabled(false);
    }
}

void Tcalform::Button1Click() {
    // Brake: view 35, command "Z"; the weigher and side-slip point buttons are disabled.
    startView(brakeView, Guidance::brake, "Z", {&brakeLeftPointButton, &brakeRightPointButton},
              {&weigherLeftPointButton, &weigherRightPointButton, &sideSlipPointButton});
}

void Tcalform::Button2Click() {
    // Weigher: view 34, command "X"; only the two weigher point buttons stay enabled.
    startView(weigherView, Guidance::scaleCalibration, "X",
              {&weigherLeftPointButton, &weigherRightPointButton},
              {&brakeLeftPointButton, &brakeRightPointButton, &sideSlipPointButton});
}

void Tcalform::Button3Click() {
    // Side slip: view 33, command "S"; only its single point button stays enabled.
    startView(sideSlipView, Guidance::slipCalibration, "S", {&sideSlipPointButton},
              {&brakeLeftPointButton, &brakeRightPointButton, &weigherLeftPointButton,
               &weigherRightPointButton});
}

void Tcalform::Button4Click() {
    // The texts are passed as shown at the click; the measured edits are not read.
    takeCalibrationPoint(CalibrationChannel::brakeLeft, brakeLeftRawEdit.text(),
                         brakeLeftReferenceEdit.text());
}

void Tcalform::Button5Click() {
    takeCalibrationPoint(CalibrationChannel::brakeRight, brakeRightRawEdit.text(),
                         brakeRightReferenceEdit.text());
}

void Tcalform::Button6Click() {
    takeCalibrationPoint(CalibrationChannel::weighLeft, weigherLeftRawEdit.text(),
                         weigherLeftReferenceEdit.text());
}

void Tcalform::Button7Click() {
    takeCalibrationPoint(CalibrationChannel::weighRight, weigherRightRawEdit.text(),
                         weigherRightReferenceEdit.text());
}

void Tcalform::Button8Click() {
    takeCalibrationPoint(CalibrationChannel::sideSlip, sideSlipRawEdit.text(),
                         sideSlipReferenceEdit.text());
}

void Tcalform::CheckBox1Click() {
    // Each tick or untick is saved at once, not only when the window is finished.
    writePolarity(polarityBox.checked());
}

void Tcalform::Button9Click() {
    // Sends the board "I" and saves the polarity once more before the window closes.
    lineWindow().sendToBoard("I");
    writePolarity(polarityBox.checked());
    close();
}

// Without its picture the window keeps its plain colour: the picture is decoration only.
void Tcalform::FormPaint(platform::Canvas& canvas) {
    // Captions are applied again at every paint, so the settings' captions replace those set in
    // design each time the window repaints.
    tileBackground(canvas, background);
    applyCaptions();
}

void Tcalform::applyCaptions() {
    // The pairs hold pointers into captions, so the values in captions at each paint are used;
    // every group, button, label and the check box is listed.
    const std::pair<platform::Control*, const std::string*> controlCaptions[] = {
        {&brakeGroup, &captions.group1_caption},
        {&weigherGroup, &captions.group2_caption},
        {&sideSlipGroup, &captions.group3_caption},
        {&brakeStartButton, &captions.btn1_caption},
        {&weigherStartButton, &captions.btn2_caption},
        {&sideSlipStartButton, &captions.btn3_caption},
        {&brakeLeftPointButton, &captions.btn4_caption},
        {&brakeRightPointButton, &captions.btn5_caption},
        {&weigherLeftPointButton, &captions.btn6_caption},
        {&weigherRightPointButton, &captions.btn7_caption},
        {&sideSlipPointButton, &captions.btn8_caption},
        {&finishButton, &captions.btn_finish},
        {&brakeLeftLabel, &captions.label1_caption},
        {&brakeRightLabel, &captions.label3_caption},
        {&weigherLeftLabel, &captions.label6_caption},
        {&weigherRightLabel, &captions.label7_caption},
        {&brakeReferenceLabel, &captions.label2_caption},
        {&weigherReferenceLabel, &captions.label10_caption},
        {&sideSlipReferenceLabel, &captions.label11_caption},
        {&brakeMeasuredLabel, &captions.label13_caption},
        {&weigherMeasuredLabel, &captions.label4_caption},
        {&sideSlipMeasuredLabel, &captions.label14_caption},
        {&polarityBox, &captions.checkbox1_caption},
    };
    for (const auto& [control, caption] : controlCaptions) {
        // The charset is set before the caption it is meant to display.
        control->setFontCharset(controlSettings.charsets.text);
        control->setCaption(*caption);
    }
}

} // namespace inspline
