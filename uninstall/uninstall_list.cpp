/*
 * Reads the entry list line by line and checks an entry's text, component by component, before it
 * is used as a name below the utility's folder.
 */
#include "uninstall/uninstall_list.h"

#include "uninstall/path_component.h"

#include <cctype>
#include <cstring>

namespace uninstall {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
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
        // A full buffer without a newline means the line goes on, and its later reads are skipped:
        // a 3000-character line yields its first 2047 characters once, and the rest is dropped.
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

bool entryStaysInFolder(const std::string& entry) {
    // An empty entry, a leading separator or any colon rejects the entry outright.
    if (entry.empty() || isSeparator(entry[0]) || entry.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The loop runs to start == size, so "a/" yields the components "a" and "", and both go
    // through the checks.
    while (start <= entry.size()) {
        std::size_t end = start;
        while (end < entry.size() && !isSeparator(entry[end]))
            ++end;
        const std::string component = entry.substr(start, end - start);
        if (componentClimbs(component) || componentNamesDevice(component))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace uninstall
