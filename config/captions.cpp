#include "config/captions.h"

std::string k_start;
std::string k_calibration;
std::string k_exit;
std::string big_caption;
std::string form_caption;
std::string cap_btn_go;
std::string label_plateID;
std::string label_owner;
std::string label_registdate;
std::string label_axlecount;
std::string label_parkset;
std::string label_vehiclemodel;
std::string firstcheck_caption;
std::string re_check_caption;
std::string cap_items;
std::string cap_strikebrake;
std::string cap_parkbrake;
std::string cap_sideslip;
std::string checkbox2_caption;
std::string checkbox3_caption;
std::string checkbox7_caption;
std::string checkbox8_caption;
std::string checkbox14_caption;
std::string checkbox9_caption;
std::string checkbox10_caption;
std::string checkbox11_caption;
std::string checkbox12_caption;
std::string checkbox13_caption;
std::string checkbox5_caption;
std::string checkboxforsideslip_caption;
std::string log_suspension_caption;
std::string msg_plateID;
std::string msg_model_what;
std::string msg_parksetup_notav;
std::string msg_invalid_axlecount;
std::string msg_axlecount_outofrange;
std::string msg_data_not_available;
std::string msg_check1item_atleast;
std::string msg_first_or_recheck;
std::string group1_caption;
std::string group2_caption;
std::string group3_caption;
std::string btn1_caption;
std::string btn2_caption;
std::string btn3_caption;
std::string btn4_caption;
std::string btn5_caption;
std::string btn6_caption;
std::string btn7_caption;
std::string btn8_caption;
std::string btn_finish;
std::string label1_caption;
std::string label3_caption;
std::string label6_caption;
std::string label7_caption;
std::string label2_caption;
std::string label10_caption;
std::string label11_caption;
std::string label13_caption;
std::string label4_caption;
std::string label14_caption;
std::string checkbox1_caption;
std::string msg_reference_not_integer;
std::string msg_reading_not_integer;
std::array<std::string, 7> ordinalWord;
std::string secondsWord;

namespace {

struct Caption {
    const char* section;
    const char* key;
    const char* englishDefault;
    std::string* text;
};

const Caption captions[] = {
    {"mainform", "k_start", "start", &k_start},
    {"mainform", "k_calibration", "calib", &k_calibration},
    {"mainform", "k_exit", "exit", &k_exit},
    {"mainform", "big_caption", "Vehicle Test Line", &big_caption},
    {"login", "form_caption", "log in", &form_caption},
    {"login", "cap_btn_go", "GO", &cap_btn_go},
    {"login", "label_plateID", "PlateNumber", &label_plateID},
    {"login", "label_owner", "Owner", &label_owner},
    {"login", "label_registdate", "Register Date", &label_registdate},
    {"login", "label_axlecount", "Axle Count", &label_axlecount},
    {"login", "label_parkset", "Park Setup", &label_parkset},
    {"login", "label_vehiclemodel", "Model", &label_vehiclemodel},
    {"login", "firstcheck_caption", "first time", &firstcheck_caption},
    {"login", "re_check_caption", "reinspection", &re_check_caption},
    {"login", "cap_items", "item", &cap_items},
    {"login", "cap_strikebrake", "strike", &cap_strikebrake},
    {"login", "cap_parkbrake", "park", &cap_parkbrake},
    {"login", "cap_sideslip", "sideslip", &cap_sideslip},
    {"login", "checkbox2_caption", "Ax.1", &checkbox2_caption},
    {"login", "checkbox3_caption", "Ax.2", &checkbox3_caption},
    {"login", "checkbox7_caption", "Ax.3", &checkbox7_caption},
    {"login", "checkbox8_caption", "Ax.4", &checkbox8_caption},
    {"login", "checkbox14_caption", "Ax.5", &checkbox14_caption},
    {"login", "checkbox9_caption", "Ax.1", &checkbox9_caption},
    {"login", "checkbox10_caption", "Ax.2", &checkbox10_caption},
    {"login", "checkbox11_caption", "Ax.3", &checkbox11_caption},
    {"login", "checkbox12_caption", "Ax.4", &checkbox12_caption},
    {"login", "checkbox13_caption", "Ax.5", &checkbox13_caption},
    {"login", "checkbox5_caption", "park brake", &checkbox5_caption},
    {"login", "checkboxforsideslip_caption", "sideslip", &checkboxforsideslip_caption},
    {"login", "log_suspension_caption", "suspension", &log_suspension_caption},
    {"login", "msg_plateID", "full plate ID?", &msg_plateID},
    {"login", "msg_model_what", "what model?", &msg_model_what},
    {"login", "msg_parksetup_notav", "park setup?", &msg_parksetup_notav},
    {"login", "msg_invalid_axlecount", "invalid axle count", &msg_invalid_axlecount},
    {"login", "msg_axlecount_outofrange", "invalid axle count", &msg_axlecount_outofrange},
    {"login", "msg_data_not_available", "no enough data for reinspect this vehicle",
     &msg_data_not_available},
    {"login", "msg_check1item_atleast", "check one item at least", &msg_check1item_atleast},
    {"login", "msg_first_or_recheck", "first time or reinspection?", &msg_first_or_recheck},
    {"calibration", "group1_caption", "group1", &group1_caption},
    {"calibration", "group2_caption", "group2", &group2_caption},
    {"calibration", "group3_caption", "group3", &group3_caption},
    {"calibration", "btn1_caption", "btn1", &btn1_caption},
    {"calibration", "btn2_caption", "btn2", &btn2_caption},
    {"calibration", "btn3_caption", "btn3", &btn3_caption},
    {"calibration", "btn4_caption", "ok", &btn4_caption},
    {"calibration", "btn5_caption", "ok", &btn5_caption},
    {"calibration", "btn6_caption", "ok", &btn6_caption},
    {"calibration", "btn7_caption", "ok", &btn7_caption},
    {"calibration", "btn8_caption", "ok", &btn8_caption},
    {"calibration", "btn_finish", "finish", &btn_finish},
    {"calibration", "label1_caption", "label1", &label1_caption},
    {"calibration", "label3_caption", "label3", &label3_caption},
    {"calibration", "label6_caption", "label6", &label6_caption},
    {"calibration", "label7_caption", "label7", &label7_caption},
    {"calibration", "label2_caption", "label2", &label2_caption},
    {"calibration", "label10_caption", "label10", &label10_caption},
    {"calibration", "label11_caption", "label11", &label11_caption},
    {"calibration", "label13_caption", "label13", &label13_caption},
    {"calibration", "label4_caption", "label4", &label4_caption},
    {"calibration", "label14_caption", "label14", &label14_caption},
    {"calibration", "checkbox1_caption", "chkbox1", &checkbox1_caption},
    {"calibration", "msg_reference_not_integer",
     "The reference \"%s\" is not a whole number; nothing was taken.", &msg_reference_not_integer},
    {"calibration", "msg_reading_not_integer",
     "The reading \"%s\" is not a whole number; nothing was taken.", &msg_reading_not_integer},
    {"prefix", "one_in_your_language", "1st", &ordinalWord[1]},
    {"prefix", "two_in_your_language", "2nd", &ordinalWord[2]},
    {"prefix", "three_in_your_language", "3rd", &ordinalWord[3]},
    {"prefix", "four_in_your_language", "4th", &ordinalWord[4]},
    {"prefix", "five_in_your_language", "5th", &ordinalWord[5]},
    {"prefix", "six_in_your_language", "6th", &ordinalWord[6]},
    {"postfix", "second_in_your_language", "sec", &secondsWord},
};

} // namespace

void readCaptions(const platform::SettingsFile& file) {
    for (const Caption& c : captions) {
        *c.text = file.read(c.section, c.key).value_or(c.englishDefault);
    }
}
