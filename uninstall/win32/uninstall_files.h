#pragma once

#include "uninstall/deletion_passes.h"

namespace uninstall {

// Windows 9x deletes the files named in the "Rename" section of wininit.ini at its next
// start, as "NUL=" + the short path. The section may already hold lines with that key, so it
// is rewritten whole with the new line added.
bool addToWininitRename(const std::string& wininit, const std::string& name);

// The deletion passes' file operations on the real file system.
class Win32UninstallFiles : public UninstallFiles {
public:
    bool exists(const std::string& name) override;
    bool isFolder(const std::string& name) override;
    void clearAttributes(const std::string& name) override;
    bool removeEmptyFolder(const std::string& name) override;
    bool deleteFile(const std::string& name) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool deleteAtRestart(const std::string& name) override;
    bool staysInside(const std::string& name, const std::string& baseFolder) override;
};

} // namespace uninstall
