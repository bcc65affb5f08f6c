#include "uninstall/batch_file.h"

std::string batchFileText(const char* utilityPath, const char* folder, const char* batchPath,
                          bool windowsNt) {
    const std::string utility = std::string("\"") + utilityPath + "\"";
    std::string text = (windowsNt ? "" : "start /wait ") + utility + " /wait\r\n";
    for (int i = 0; i < 5; ++i)
        text += "del " + utility + "\r\nrd \"" + folder + "\"\r\nif not exist " + utility +
                " goto done\r\n";
    text +=
        ":done\r\nif exist " + utility + " " + utility + " /warning\r\ndel \"" + batchPath + "\"";
    return text;
}
