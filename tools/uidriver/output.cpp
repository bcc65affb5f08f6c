/*
 * Writes lines to standard output and standard error, and can double a leading dot on each line of
 * standard output for the serve protocol. The flag dotsDoubled is shared state: doubleLeadingDots
 * sets it and printLine reads it on every call. printError never doubles dots.
 */
#include "tools/uidriver/output.h"

#include "tools/uidriver/errors.h"
#include "tools/uidriver/text.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace uidriver {
namespace {

bool dotsDoubled = false;

// Splits the text on "\n" and puts an extra "." before each nonempty line that starts with one,
// keeping every newline. For example, ".a\nb\n.c" becomes "..a\nb\n..c", and a trailing "\n"
// leaves an empty last piece that adds nothing.
std::wstring withDotsDoubled(std::wstring_view text) {
    std::wstring out;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        if (end > start && text[start] == L'.')
            out += L'.';
        out.append(text.substr(start, end - start));
        if (end < text.size())
            out += L'\n';
        start = end + 1;
    }
    return out;
}

bool writeLine(DWORD stream, std::wstring_view line) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return false;
    std::wstring text(line);
    text += L'\n';
    DWORD mode = 0;
    // A console handle gets UTF-16 directly. Any other handle gets UTF-8 and counts as written
    // only when every byte went out.
    if (GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        return WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written,
                             nullptr) != 0;
    }
    const std::string bytes = toUtf8(text);
    DWORD written = 0;
    return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

} // namespace

void printLine(std::wstring_view line) {
    if (!writeLine(STD_OUTPUT_HANDLE, dotsDoubled ? withDotsDoubled(line) : std::wstring(line)))
        throw Failure(L"cannot write to standard output (error " + std::to_wstring(GetLastError()) +
                      L")");
}

void printError(std::wstring_view line) {
    // Nowhere is left to report a failing standard error; the exit status still tells.
    writeLine(STD_ERROR_HANDLE, line);
}

void doubleLeadingDots(bool on) {
    dotsDoubled = on;
}

} // namespace uidriver
