#pragma once

#include <string>

namespace uninstall {

// A fresh folder per test that plays the utility's installation folder; removed with all
// its files at the end.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // With a trailing backslash.
    const std::string& path() const { return path_; }
    // Where the utility would be: its language module and file are looked for beside it.
    std::string utility() const { return path_ + "uninstall.exe"; }

    void write(const std::string& name, const std::string& bytes) const;
    // Copies a file of the build tree (a Linux path) into the folder.
    void copyFromBuild(const char* linuxPath, const std::string& name) const;

private:
    std::string path_;
};

} // namespace uninstall
