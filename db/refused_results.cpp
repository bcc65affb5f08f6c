/*
 * Appends a refused statement, preceded by comment lines with the local time and the database's
 * message, to the refused-results file, and syncs it to disk before returning. Any failure to
 * open, write or sync throws.
 */
#include "db/refused_results.h"

#include "db/file_sync.h"
#include "platform/exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace inspline {

namespace {

std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    const std::tm* local = std::localtime(&now);
    // strftime returns 0 when the text would not fit in 32 chars; that case and a failing
    // localtime both give a placeholder instead of throwing.
    if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local) == 0) {
        return "(no time)";
    }
    return text;
}

// Every line of text as a comment line.
std::string commentLines(const std::string& text) {
    // Example: "a\nb" gives "-- a\n-- b\n", and "a\n" gives "-- a\n-- \n", with an empty comment
    // line at the end.
    std::string lines = "-- ";
    for (const char c : text) {
        lines += c;
        if (c == '\n') {
            lines += "-- ";
        }
    }
    return lines + '\n';
}

} // namespace

void RefusedResults::keep(const std::string& statement, const std::string& message) const {
    const std::string text = commentLines(localTimeText() + " " + message) + statement + "\n\n";
    std::FILE* file = openAppendFile(path_);
    const bool kept = file != nullptr &&
                      std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                      syncFile(file);
    // errno is read before fclose, which could change it, so the message names the step that
    // failed; when every step succeeded, the text goes unused.
    const std::string reason = std::strerror(errno);
    if (file != nullptr) {
        std::fclose(file);
    }
    if (!kept) {
        throw platform::Exception("cannot write the refused results " + path_.string() + ": " +
                                  reason);
    }
}

} // namespace inspline
