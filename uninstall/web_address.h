#pragma once

namespace uninstall {

// True for an "http://" or "https://" address (in any case) with a host and without blanks,
// quotes or control characters: the one kind of text the home-page button hands to the shell,
// which would start a program for a path.
bool isWebAddress(const char* text);

} // namespace uninstall
