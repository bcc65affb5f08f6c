#include "tests/win32/uninstall_test_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <windows.h>

namespace uninstall {

namespace {

void removeTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(folder + name + "\\");
            else
                EXPECT_TRUE(DeleteFileA((folder + name).c_str())) << folder << name;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << folder;
}

} // namespace

TestFolder::TestFolder() {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    EXPECT_TRUE(length > 0 && length < MAX_PATH);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::string(temp) + "uninstall_" + test->name() + "_" +
            std::to_string(GetCurrentProcessId()) + "\\";
    EXPECT_TRUE(CreateDirectoryA(path_.c_str(), nullptr)) << path_;
}

TestFolder::~TestFolder() {
    removeTree(path_);
}

void TestFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream file(path_ + name, std::ios::binary);
    file << bytes;
    EXPECT_TRUE(file.good()) << path_ << name;
}

void TestFolder::copyFromBuild(const char* linuxPath, const std::string& name) const {
    std::string source = std::string("Z:") + linuxPath;
    for (char& c : source)
        if (c == '/')
            c = '\\';
    EXPECT_TRUE(CopyFileA(source.c_str(), (path_ + name).c_str(), FALSE)) << source;
}

} // namespace uninstall
