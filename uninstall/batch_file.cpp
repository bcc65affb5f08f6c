#include "uninstall/batch_file.h"

namespace uninstall {

namespace {

std::string quoted(const std::string& path) {
    std::string text = "\"";
    for (char c : path)
        text += c == '%' ? std::string("%%") : std::string(1, c);
    return text + "\"";
}

} // namespace

std::string batchFileText(const char* utilityPath, const char* folder, const char* batchFolder,
                          bool windowsNt) {
    const std::string utility = quoted(utilityPath);
    const std::string batchDirectory = batchFolder;
    std::string text = "del " + quoted(batchDirectory + "\\" + batchStartedMarker) + "\r\n" +
                       (windowsNt ? "" : "start /wait ") + utility + " /wait\r\n";
    for (int i = 0; i < 5; ++i)
        text += "del " + utility + "\r\nrd " + quoted(folder) + "\r\nif not exist " + utility +
                " goto done\r\n";
    // The interpreter has read the last line whole before the file goes.
    text += ":done\r\nif exist " + utility + " " + utility + " /warning\r\ndel " +
            quoted(batchDirectory + "\\" + batchFileName) + (windowsNt ? " & " : "\r\n") + "rd " +
            quoted(batchDirectory);
    return text;
}

} // namespace uninstall
