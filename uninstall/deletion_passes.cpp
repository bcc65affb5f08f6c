#include "uninstall/deletion_passes.h"

#include "uninstall/uninstall_list.h"

#include <algorithm>
#include <cctype>

namespace uninstall {

namespace {

constexpr int maxTemporaryNumber = 999;

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The file stays until the next restart: under a free temporary name when it can be moved,
// so that a new installation can use its name at once, else under its own.
void leaveForRestart(const std::string& name, UninstallFiles& files, DeletionReport& report) {
    std::string target = name;
    for (int n = 0; n <= maxTemporaryNumber; ++n) {
        const std::string candidate = name + "." + std::to_string(n) + ".tmp";
        if (!files.exists(candidate)) {
            if (files.moveFile(name, candidate))
                target = candidate;
            break;
        }
    }
    if (files.deleteAtRestart(target))
        report.restartNeeded = true;
    else
        report.leftFiles.push_back(target);
}

} // namespace

DeletionReport runDeletionPasses(const std::vector<std::string>& entries,
                                 const std::string& baseFolder, const std::string& utilityName,
                                 UninstallFiles& files) {
    DeletionReport report;
    std::vector<std::string> names;
    for (const std::string& entry : entries) {
        const std::string name = baseFolder + entry;
        if (entryStaysInFolder(entry) && files.staysInside(name, baseFolder))
            names.push_back(name);
        else
            report.skippedEntries.push_back(entry);
    }
    // Names already left for the restart are not scheduled twice.
    std::vector<std::string> left;
    bool deletedAny = true;
    while (deletedAny) {
        deletedAny = false;
        ++report.passes;
        for (const std::string& name : names) {
            if (!files.exists(name) || std::find(left.begin(), left.end(), name) != left.end())
                continue;
            files.clearAttributes(name);
            if (files.isFolder(name)) {
                deletedAny |= files.removeEmptyFolder(name);
                continue;
            }
            if (files.deleteFile(name)) {
                deletedAny = true;
                continue;
            }
            if (!files.exists(name))
                continue;
            const std::string fileName = fileNameOf(name);
            if (equalNoCase(fileName, utilityName) || equalNoCase(fileName, "Uninstall.lst"))
                continue;
            leaveForRestart(name, files, report);
            left.push_back(name);
        }
    }
    return report;
}

} // namespace uninstall
