#pragma once

#include <string>
#include <vector>

namespace uninstall {

// The file system as the deletion passes see it; names are full paths.
class UninstallFiles {
public:
    virtual ~UninstallFiles() = default;
    virtual bool exists(const std::string& name) = 0;
    virtual bool isFolder(const std::string& name) = 0;
    virtual void clearAttributes(const std::string& name) = 0;
    virtual bool removeEmptyFolder(const std::string& name) = 0;
    virtual bool deleteFile(const std::string& name) = 0;
    virtual bool moveFile(const std::string& from, const std::string& to) = 0;
    // Has the file deleted at the next restart; false when the system refuses.
    virtual bool deleteAtRestart(const std::string& name) = 0;
    // False when the name, once links are followed, lies outside the base folder.
    virtual bool staysInside(const std::string& name, const std::string& baseFolder) = 0;
};

struct DeletionReport {
    int passes = 0;
    // Files left for the next restart.
    bool restartNeeded = false;
    // Entries that name a place outside the folder: never touched.
    std::vector<std::string> skippedEntries;
    // Files that could be neither deleted nor scheduled for deletion at restart.
    std::vector<std::string> leftFiles;
};

// Deletes the list's entries below baseFolder (ending with a backslash) in passes over the
// whole list until a pass deletes nothing. A file that cannot be deleted is moved to a free
// "%s.%d.tmp" name and deleted at restart; the utility itself and the list are left alone.
DeletionReport runDeletionPasses(const std::vector<std::string>& entries,
                                 const std::string& baseFolder, const std::string& utilityName,
                                 UninstallFiles& files);

} // namespace uninstall
