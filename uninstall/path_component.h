#pragma once

#include <string>

namespace uninstall {

// A name Windows reads as ".." once it drops trailing dots and blanks: "..", ". .", "... ".
bool componentClimbs(const std::string& component);

// A name for which Windows opens a device in any folder and with any extension ("nul.txt"):
// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, the superscript digits ¹ ² ³ (in UTF-8
// or in code page 1252) counting as digits.
bool componentNamesDevice(const std::string& component);

// True when a text taken from a translation can name a file in a given folder: not empty, no
// separator, drive or stream colon, control or wildcard character, no climbing and no device.
bool usableFileName(const std::string& name);

} // namespace uninstall
