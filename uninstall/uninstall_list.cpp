#include "uninstall/uninstall_list.h"

#include <cctype>
#include <cstring>

namespace uninstall {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Windows drops trailing dots and blanks from a name, so "..", ". ." and "... " all climb.
bool climbs(const std::string& component) {
    std::size_t dots = 0;
    for (char c : component) {
        if (c == '.')
            ++dots;
        else if (c != ' ')
            return false;
    }
    return dots >= 2;
}

// Windows opens a device for these names in any folder and with any extension ("nul.txt"),
// dropping blanks before the extension as it does at a name's end.
bool namesDevice(const std::string& component) {
    std::string base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (char& c : base)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

} // namespace

std::vector<std::string> readUninstallList(std::FILE* file) {
    std::vector<std::string> entries;
    char line[maxListLineLength + 1];
    bool continuation = false;
    while (std::fgets(line, sizeof line, file)) {
        const std::size_t read = std::strlen(line);
        const bool complete = read > 0 && line[read - 1] == '\n';
        const bool skip = continuation;
        continuation = !complete && read == sizeof line - 1;
        if (skip)
            continue;
        std::size_t length = read;
        while (length > 0 && std::strchr(" \t\r\n", line[length - 1]))
            --length;
        if (length > 0)
            entries.emplace_back(line, length);
    }
    return entries;
}

std::vector<std::string> stepsBelowFolder(const std::string& name, const std::string& baseFolder) {
    std::vector<std::string> steps;
    for (std::size_t end = name.find_first_of("\\/", baseFolder.size()); end != std::string::npos;
         end = name.find_first_of("\\/", end + 1))
        steps.push_back(name.substr(0, end));
    steps.push_back(name);
    return steps;
}

bool entryStaysInFolder(const std::string& entry) {
    if (entry.empty() || isSeparator(entry[0]) || entry.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= entry.size()) {
        std::size_t end = start;
        while (end < entry.size() && !isSeparator(entry[end]))
            ++end;
        const std::string component = entry.substr(start, end - start);
        if (climbs(component) || namesDevice(component))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace uninstall
