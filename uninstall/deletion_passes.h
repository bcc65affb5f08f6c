#pragma once

#include <string>
#include <vector>

namespace uninstall {

// What lies at a name, its last step not followed when it is a link; outside when the name
// leads out of the base folder through a link on its way, unnamed when the system cannot name
// it at all.
enum class FileKind { absent, file, folder, outside, unnamed };

enum class FileOutcome { done, failed, outside };

// The file system as the deletion passes see it, kept to one base folder; names are full
// paths. Every operation that changes something opens the name without following a link at
// its last step, checks that what it opened lies inside the base folder, and acts on what it
// opened: a link swapped in for a step of the name at any moment leads nowhere. A link inside
// the folder is deleted itself, never what it leads to.
class UninstallFiles {
public:
    virtual ~UninstallFiles() = default;
    virtual FileKind kind(const std::string& name) = 0;
    // Deletes a file, read-only or not.
    virtual FileOutcome deleteFile(const std::string& name) = 0;
    virtual FileOutcome removeEmptyFolder(const std::string& name) = 0;
    // Renames a file within its folder.
    virtual FileOutcome moveFile(const std::string& from, const std::string& to) = 0;
    // Has the file deleted at the next restart; failed when the system refuses.
    virtual FileOutcome deleteAtRestart(const std::string& name) = 0;
};

struct DeletionReport {
    int passes = 0;
    // Files left for the next restart.
    bool restartNeeded = false;
    // Entries that name a place outside the folder, by their text or through a link: never
    // touched. In the list's order.
    std::vector<std::string> skippedEntries;
    // Entries the system cannot name (too long for it, say): not deleted.
    std::vector<std::string> unnamedEntries;
    // Files that could be neither deleted nor scheduled for deletion at restart.
    std::vector<std::string> leftFiles;
    // Listed folders that still hold something the list does not name.
    std::vector<std::string> leftFolders;
};

// Deletes the list's entries below baseFolder (ending with a backslash) in passes over the
// whole list until a pass deletes nothing. A file that cannot be deleted is moved to a free
// "%s.%d.tmp" name and deleted at restart; the utility itself and the list are left alone.
DeletionReport runDeletionPasses(const std::vector<std::string>& entries,
                                 const std::string& baseFolder, const std::string& utilityName,
                                 UninstallFiles& files);

} // namespace uninstall
