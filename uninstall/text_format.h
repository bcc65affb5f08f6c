#pragma once

namespace uninstall {

// Fills a format with one text argument, cut to destinationSize bytes with the NUL: "%s" is
// the argument, "%%" a percent sign, and any other '%' stays as it is. Formats come from
// language files and modules, so they are never handed to printf.
void formatText(char* destination, int destinationSize, const char* format, const char* argument);

} // namespace uninstall
