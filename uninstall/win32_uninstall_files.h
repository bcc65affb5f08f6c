/*
 * Declares the real-file-system implementation of UninstallFiles. The deletion passes call it
 * through the base interface. Each override takes paths as std::string, and most report success as
 * a bool. deleteAtRestart covers files that cannot be removed at once.
 */
#pragma once

#include "uninstall/deletion_passes.h"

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
