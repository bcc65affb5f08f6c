#include "config/captions.h"

std::string k_start;
std::string k_calibration;
std::string k_exit;
std::string big_caption;
std::array<std::string, 7> ordinalWord;
std::string secondsWord;

void setCaptionDefaults() {
    k_start = "start";
    k_calibration = "calib";
    k_exit = "exit";
    big_caption = "Vehicle Test Line";
    ordinalWord = {"", "1st", "2nd", "3rd", "4th", "5th", "6th"};
    secondsWord = "sec";
}
