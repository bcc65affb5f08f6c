/*
 * Reads every replaceable caption and message of the program from the settings file into one
 * Captions value. A table ties each section and key to a std::string member of Captions through a
 * pointer-to-member, so one loop fills every member from its row. The axles' ordinal words live in
 * an array member, not in the table, and a second loop fills them from parallel key and default
 * arrays. The result is returned by value for the caller to store in the global captions.
 */
#include "config/captions.h"

namespace inspline {

// Default-constructed, so every text is empty until readCaptions' result is assigned to it.
Captions captions;

namespace {

// One row of the caption table: where the text lives in the file, the text used when the key is
// absent, and which member of Captions receives it.
struct Caption {
    const char* section;
    const char* key;
    const char* englishDefault;
    // A pointer to a data member, applied to any Captions object with .*, which lets one loop fill
    // members of different names.
    std::string Captions::*text;
};

// Order is free, since each row writes its own member; two rows may share a default, as the two
// "Ax.1" rows do, while writing different members. The ordinal words are not rows here; the
// postfix row fills secondsWord.
const Caption table[] = {
    {"mainform", "k_start", "start", &Captions::k_start},
    {"mainform", "k_calibration", "calib", &Captions::k_calibration},
    {"mainform", "k_exit", "exit", &Captions::k_exit},
    {"mainform", "big_caption", "Vehicle Test Line", &Captions::big_caption},
    {"login", "form_caption", "log in", &Captions::form_caption},
    {"login", "cap_btn_go", "GO", &Captions::cap_btn_go},
    {"login", "label_plateID", "PlateNumber", &Captions::label_plateID},
    {"login", "label_owner", "Owner", &Captions::label_owner},
    {"login", "label_registdate", "Register Date", &Captions::label_registdate},
    {"login", "label_axlecount", "Axle Count", &Captions::label_axlecount},
    {"login", "label_parkset", "Park Setup", &Captions::label_parkset},
    {"login", "label_vehiclemodel", "Model", &Captions::label_vehiclemodel},
    {"login", "firstcheck_caption", "first time", &Captions::firstcheck_caption},
    {"login", "re_check_caption", "reinspection", &Captions::re_check_caption},
    {"login", "cap_items", "item", &Captions::cap_items},
    {"login", "cap_strikebrake", "strike", &Captions::cap_strikebrake},
    {"login", "cap_parkbrake", "park", &Captions::cap_parkbrake},
    {"login", "cap_sideslip", "sideslip", &Captions::cap_sideslip},
    {"login", "checkbox2_caption", "Ax.1", &Captions::checkbox2_caption},
    {"login", "checkbox3_caption", "Ax.2", &Captions::checkbox3_caption},
    {"login", "checkbox7_caption", "Ax.3", &Captions::checkbox7_caption},
    {"login", "checkbox8_caption", "Ax.4", &Captions::checkbox8_caption},
    {"login", "checkbox14_caption", "Ax.5", &Captions::checkbox14_caption},
    {"login", "checkbox9_caption", "Ax.1", &Captions::checkbox9_caption},
    {"login", "checkbox10_caption", "Ax.2", &Captions::checkbox10_caption},
    {"login", "checkbox11_caption", "Ax.3", &Captions::checkbox11_caption},
    {"login", "checkbox12_caption", "Ax.4", &Captions::checkbox12_caption},
    {"login", "checkbox13_caption", "Ax.5", &Captions::checkbox13_caption},
    {"login", "checkbox5_caption", "park brake", &Captions::checkbox5_caption},
    {"login", "checkboxforsideslip_caption", "sideslip", &Captions::checkboxforsideslip_caption},
    {"login", "log_suspension_caption", "suspension", &Captions::log_suspension_caption},
    {"login", "msg_plateID", "full plate ID?", &Captions::msg_plateID},
    {"login", "msg_model_what", "what model?", &Captions::msg_model_what},
    {"login", "msg_parksetup_notav", "park setup?", &Captions::msg_parksetup_notav},
    {"login", "msg_invalid_axlecount", "invalid axle count", &Captions::msg_invalid_axlecount},
    {"login", "msg_axlecount_outofrange", "invalid axle count",
     &Captions::msg_axlecount_outofrange},
    {"login", "msg_data_not_available", "no enough data for reinspect this vehicle",
     &Captions::msg_data_not_available},
    {"login", "msg_check1item_atleast", "check one item at least",
     &Captions::msg_check1item_atleast},
    {"login", "msg_first_or_recheck", "first time or reinspection?",
     &Captions::msg_first_or_recheck},
    {"calibration", "group1_caption", "group1", &Captions::group1_caption},
    {"calibration", "group2_caption", "group2", &Captions::group2_caption},
    {"calibration", "group3_caption", "group3", &Captions::group3_caption},
    {"calibration", "btn1_caption", "btn1", &Captions::btn1_caption},
    {"calibration", "btn2_caption", "btn2", &Captions::btn2_caption},
    {"calibration", "btn3_caption", "btn3", &Captions::btn3_caption},
    {"calibration", "btn4_caption", "ok", &Captions::btn4_caption},
    {"calibration", "btn5_caption", "ok", &Captions::btn5_caption},
    {"calibration", "btn6_caption", "ok", &Captions::btn6_caption},
    {"calibration", "btn7_caption", "ok", &Captions::btn7_caption},
    {"calibration", "btn8_caption", "ok", &Captions::btn8_caption},
    {"calibration", "btn_finish", "finish", &Captions::btn_finish},
    {"calibration", "label1_caption", "label1", &Captions::label1_caption},
    {"calibration", "label3_caption", "label3", &Captions::label3_caption},
    {"calibration", "label6_caption", "label6", &Captions::label6_caption},
    {"calibration", "label7_caption", "label7", &Captions::label7_caption},
    {"calibration", "label2_caption", "label2", &Captions::label2_caption},
    {"calibration", "label10_caption", "label10", &Captions::label10_caption},
    {"calibration", "label11_caption", "label11", &Captions::label11_caption},
    {"calibration", "label13_caption", "label13", &Captions::label13_caption},
    {"calibration", "label4_caption", "label4", &Captions::label4_caption},
    {"calibration", "label14_caption", "label14", &Captions::label14_caption},
    {"calibration", "checkbox1_caption", "chkbox1", &Captions::checkbox1_caption},
    {"calibration", "msg_reference_not_integer",
     "The reference \"%s\" is not a whole number; nothing was taken.",
     &Captions::msg_reference_not_integer},
    {"calibration", "msg_reading_not_integer",
     "The reading \"%s\" is not a whole number; nothing was taken.",
     &Captions::msg_reading_not_integer},
    {"postfix", "second_in_your_language", "sec", &Captions::secondsWord},
};

// Section prefix: the ordinal word of axle n is key n.
constexpr const char* ordinalKeys[] = {"one_in_your_language",   "two_in_your_language",
                                       "three_in_your_language", "four_in_your_language",
                                       "five_in_your_language",  "six_in_your_language"};
// Parallel to ordinalKeys: entry n-1 is the default for axle n, so growing ordinalWord past seven
// entries needs a new key and a new default here too.
constexpr const char* ordinalDefaults[] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};

} // namespace

// A fresh Captions is filled, so each member comes from the file or from its default, never from
// the captions read before.
Captions readCaptions(const platform::SettingsFile& file) {
    Captions read;
    for (const Caption& c : table) {
        // value_or takes the default only for a missing key; a key present with an empty value
        // gives an empty text.
        read.*c.text = file.read(c.section, c.key).value_or(c.englishDefault);
    }
    // Runs for n = 1..6 with the seven-entry array, leaving entry 0 empty; for n = 3 it reads
    // prefix/three_in_your_language and falls back to "3rd".
    for (std::size_t n = 1; n < read.ordinalWord.size(); ++n) {
        read.ordinalWord[n] =
            file.read("prefix", ordinalKeys[n - 1]).value_or(ordinalDefaults[n - 1]);
    }
    return read;
}

} // namespace inspline
