#pragma once

#include "platform/settings_file.h"

#include <array>
#include <string>

// Replaceable captions and messages of control.ini, each named after its key. Byte strings in
// the installation's code page; a key present with an empty value gives an empty text.

// mainform: the main window.
extern std::string k_start;
extern std::string k_calibration;
extern std::string k_exit;
extern std::string big_caption;

// login: the booking window's captions and messages.
extern std::string form_caption;
extern std::string cap_btn_go;
extern std::string label_plateID;
extern std::string label_owner;
extern std::string label_registdate;
extern std::string label_axlecount;
extern std::string label_parkset;
extern std::string label_vehiclemodel;
extern std::string firstcheck_caption;
extern std::string re_check_caption;
extern std::string cap_items;
extern std::string cap_strikebrake;
extern std::string cap_parkbrake;
extern std::string cap_sideslip;
extern std::string checkbox2_caption;
extern std::string checkbox3_caption;
extern std::string checkbox7_caption;
extern std::string checkbox8_caption;
extern std::string checkbox14_caption;
extern std::string checkbox9_caption;
extern std::string checkbox10_caption;
extern std::string checkbox11_caption;
extern std::string checkbox12_caption;
extern std::string checkbox13_caption;
extern std::string checkbox5_caption;
extern std::string checkboxforsideslip_caption;
extern std::string log_suspension_caption;
extern std::string msg_plateID;
extern std::string msg_model_what;
extern std::string msg_parksetup_notav;
extern std::string msg_invalid_axlecount;
extern std::string msg_axlecount_outofrange;
extern std::string msg_data_not_available;
extern std::string msg_check1item_atleast;
extern std::string msg_first_or_recheck;

// calibration: the calibration window.
extern std::string group1_caption;
extern std::string group2_caption;
extern std::string group3_caption;
extern std::string btn1_caption;
extern std::string btn2_caption;
extern std::string btn3_caption;
extern std::string btn4_caption;
extern std::string btn5_caption;
extern std::string btn6_caption;
extern std::string btn7_caption;
extern std::string btn8_caption;
extern std::string btn_finish;
extern std::string label1_caption;
extern std::string label3_caption;
extern std::string label6_caption;
extern std::string label7_caption;
extern std::string label2_caption;
extern std::string label10_caption;
extern std::string label11_caption;
extern std::string label13_caption;
extern std::string label4_caption;
extern std::string label14_caption;
extern std::string checkbox1_caption;
// %s stands for the text typed.
extern std::string msg_reference_not_integer;
extern std::string msg_reading_not_integer;

// prefix: ordinal words of the axles, index 1..6 (entry 0 unused); postfix: the word after a
// count of seconds.
extern std::array<std::string, 7> ordinalWord;
extern std::string secondsWord;

// Every caption from the file, each missing key at its English default.
void readCaptions(const platform::SettingsFile& file);
