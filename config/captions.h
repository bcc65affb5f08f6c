#pragma once

#include "platform/settings_file.h"

#include <array>
#include <string>

namespace inspline {

// Replaceable captions and messages of control.ini, each member named after its key. Byte
// strings in the installation's code page; a key present with an empty value gives an empty
// text.
struct Captions {
    // mainform: the main window.
    std::string k_start;
    std::string k_calibration;
    std::string k_exit;
    std::string big_caption;

    // login: the booking window's captions and messages.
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

    // calibration: the calibration window.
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
    // %s stands for the text typed.
    std::string msg_reference_not_integer;
    std::string msg_reading_not_integer;

    // prefix: ordinal words of the axles, index 1..6 (entry 0 unused); postfix: the word after a
    // count of seconds.
    std::array<std::string, 7> ordinalWord;
    std::string secondsWord;
};

// The captions the program runs with, read with control.ini at start.
extern Captions captions;

// Every caption from the file, each missing key at its English default.
Captions readCaptions(const platform::SettingsFile& file);

} // namespace inspline
