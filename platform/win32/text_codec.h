#pragma once

#include <string>

namespace platform::win32 {

// The system keeps texts as byte strings in the code page of the font character set that
// shows them; windows take UTF-16. These are the only conversions between the two.
unsigned codePageOfCharset(int charset);
std::wstring widen(const std::string& bytes, int charset);
std::string narrow(const std::wstring& text, int charset);
// A text from the system in UTF-8, as the command line's arguments reach the portable code.
std::string utf8Of(const std::wstring& text);

} // namespace platform::win32
