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
    std::wstring widePath() const;
    // Where the utility would be: its language module and file are looked for beside it.
    std::wstring utility() const { return widePath() + L"uninstall.exe"; }

    // Names below the folder, which may hold letters the ANSI code page lacks.
    void makeFolder(const std::wstring& name) const;
    void write(const std::wstring& name, const std::string& bytes) const;
    // Copies a file of the build tree (a Linux path) into the folder.
    void copyFromBuild(const char* linuxPath, const std::wstring& name) const;

private:
    std::string path_;
};

} // namespace uninstall
