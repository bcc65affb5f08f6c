#pragma once

#include <array>
#include <string>

// Replaceable captions of control.ini, each named after its key. Byte strings in the
// installation's code page.

// mainform
extern std::string k_start;
extern std::string k_calibration;
extern std::string k_exit;
extern std::string big_caption;
// prefix: ordinal words, index 1..6 (entry 0 unused).
extern std::array<std::string, 7> ordinalWord;
// postfix: follows the seconds count in countdown texts.
extern std::string secondsWord;

// Every caption above to its built-in English default.
void setCaptionDefaults();
