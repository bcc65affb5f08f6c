/*
 * Builds the clean-up batch file's text from paths already in the interpreter's code page; quoted
 * wraps each path in double quotes and doubles every '%'. The five delete tries are written out as
 * plain lines, and each one jumps to ":done" once the utility is gone.
 */
#include "uninstall/batch_file.h"

namespace uninstall {

namespace {

std::string quoted(const char* path) {
    std::string text = "\"";
    for (const char* c = path; *c; ++c)
        text += *c == '%' ? std::string("%%") : std::string(1, *c);
    return text + "\"";
}

} // namespace

std::string batchFileText(const char* utilityPath, const char* folder, const char* batchPath,
                          const char* markerPath, bool windowsNt) {
    const std::string utility = quoted(utilityPath);
    std::string text = "del " + quoted(markerPath) + "\r\n" + (windowsNt ? "" : "start /wait ") +
                       utility + " /wait\r\n";
    for (int i = 0; i < 5; ++i)
        text += "del " + utility + "\r\nrd " + quoted(folder) + "\r\nif not exist " + utility +
                " goto done\r\n";
    text +=
        ":done\r\nif exist " + utility + " " + utility + " /warning\r\ndel " + quoted(batchPath);
    return text;
}

} // namespace uninstall
