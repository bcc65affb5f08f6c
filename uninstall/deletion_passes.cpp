/*
 * Deletes an uninstall list's entries below a base folder in passes over the whole list, repeated
 * until one deletes nothing, so a folder is removed once an earlier pass has emptied it. Each
 * entry carries a state, and a pass touches only pending ones; an entry whose text leaves the
 * folder starts as outside. A file that will not delete goes to leaveForRestart, which renames it
 * to a free temporary name and asks for its deletion at restart.
 */
#include "uninstall/deletion_passes.h"

#include "uninstall/uninstall_list.h"

#include <algorithm>
#include <cctype>

namespace uninstall {

namespace {

// The highest n tried: when name.0.tmp through name.999.tmp all exist, the file is scheduled under
// its own name.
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

// Where an entry stands among the passes.
enum class EntryState { pending, outside, unnamed, leftForRestart };

struct Entry {
    std::string text;
    std::string name;
    EntryState state;
};

// The file stays until the next restart: under a free temporary name when it can be moved,
// so that a new installation can use its name at once, else under its own.
void leaveForRestart(Entry& entry, UninstallFiles& files, DeletionReport& report) {
    std::string target = entry.name;
    // Takes the first absent candidate; a failed move ends the search and leaves the file under
    // its own name, while a move that leads outside marks the entry and schedules nothing.
    for (int n = 0; n <= maxTemporaryNumber; ++n) {
        const std::string candidate = entry.name + "." + std::to_string(n) + ".tmp";
        if (files.kind(candidate) != FileKind::absent)
            continue;
        const FileOutcome moved = files.moveFile(entry.name, candidate);
        if (moved == FileOutcome::outside) {
            entry.state = EntryState::outside;
            return;
        }
        if (moved == FileOutcome::done)
            target = candidate;
        break;
    }
    entry.state = EntryState::leftForRestart;
    switch (files.deleteAtRestart(target)) {
    case FileOutcome::done:
        report.restartNeeded = true;
        break;
    case FileOutcome::failed:
        report.leftFiles.push_back(target);
        break;
    case FileOutcome::outside:
        entry.state = EntryState::outside;
        break;
    }
}

// One entry's turn in a pass; true when something was deleted.
bool deleteEntry(Entry& entry, const std::string& utilityName, UninstallFiles& files,
                 DeletionReport& report) {
    FileOutcome outcome = FileOutcome::failed;
    switch (files.kind(entry.name)) {
    case FileKind::absent:
        return false;
    case FileKind::outside:
        entry.state = EntryState::outside;
        return false;
    case FileKind::unnamed:
        entry.state = EntryState::unnamed;
        return false;
    case FileKind::folder:
        outcome = files.removeEmptyFolder(entry.name);
        if (outcome == FileOutcome::outside)
            entry.state = EntryState::outside;
        return outcome == FileOutcome::done;
    case FileKind::file:
        outcome = files.deleteFile(entry.name);
        break;
    }
    if (outcome == FileOutcome::done)
        return true;
    if (outcome == FileOutcome::outside) {
        entry.state = EntryState::outside;
        return false;
    }
    // A failed delete leaves the entry pending; when the name no longer holds a file, nothing is
    // moved and a later pass looks again.
    if (files.kind(entry.name) != FileKind::file)
        return false;
    const std::string fileName = fileNameOf(entry.name);
    // The utility's own file and Uninstall.lst, compared case-insensitively, stay pending instead
    // of being renamed or scheduled.
    if (!equalNoCase(fileName, utilityName) && !equalNoCase(fileName, "Uninstall.lst"))
        leaveForRestart(entry, files, report);
    return false;
}

} // namespace

DeletionReport runDeletionPasses(const std::vector<std::string>& entries,
                                 const std::string& baseFolder, const std::string& utilityName,
                                 UninstallFiles& files) {
    DeletionReport report;
    std::vector<Entry> list;
    for (const std::string& text : entries)
        list.push_back({text, baseFolder + text,
                        entryStaysInFolder(text) ? EntryState::pending : EntryState::outside});
    // Passes run while the last one deleted something: a folder listed before its file fails in
    // pass one while the file goes, pass two removes the emptied folder, and pass three deletes
    // nothing and ends the loop.
    bool deletedAny = true;
    while (deletedAny) {
        deletedAny = false;
        ++report.passes;
        for (Entry& entry : list)
            if (entry.state == EntryState::pending)
                deletedAny |= deleteEntry(entry, utilityName, files, report);
    }
    // Outside and unnamed entries are reported by their text; a folder still pending and still
    // present after the passes could not be removed.
    for (const Entry& entry : list) {
        if (entry.state == EntryState::outside)
            report.skippedEntries.push_back(entry.text);
        else if (entry.state == EntryState::unnamed)
            report.unnamedEntries.push_back(entry.text);
        else if (entry.state == EntryState::pending && files.kind(entry.name) == FileKind::folder)
            report.leftFolders.push_back(entry.name);
    }
    return report;
}

} // namespace uninstall
