/*
 * Gives each test a fresh temporary folder named after the running test and the process id, with
 * helpers to make subfolders, write files and copy build outputs into it by wide name. The path is
 * kept as ANSI text and widened for each wide call, and the destructor deletes the whole tree,
 * reporting any entry it cannot remove as a test failure.
 */
#include "tests/win32/uninstall_test_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace uninstall {

namespace {

// The length returned by the first call counts the terminating null, which the resize removes; if
// conversion fails the length is 0, a one-character buffer is made, and the result is empty.
std::wstring wideFromAnsi(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// The folder must end in a backslash because the search pattern is the folder followed by "*";
// subfolders are emptied before they are removed.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(folder + name + L"\\");
            else
                EXPECT_TRUE(DeleteFileW((folder + name).c_str()));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

} // namespace

TestFolder::TestFolder() {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    EXPECT_TRUE(length > 0 && length < MAX_PATH);
    // The folder name uses the running test's name, so a TestFolder must be made while a test
    // runs.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps folders of runs at the same time apart; the trailing backslash lets
    // names be added directly.
    path_ = std::string(temp) + "uninstall_" + test->name() + "_" +
            std::to_string(GetCurrentProcessId()) + "\\";
    EXPECT_TRUE(CreateDirectoryA(path_.c_str(), nullptr)) << path_;
}

TestFolder::~TestFolder() {
    removeTree(widePath());
}

std::wstring TestFolder::widePath() const {
    return wideFromAnsi(path_);
}

void TestFolder::makeFolder(const std::wstring& name) const {
    EXPECT_TRUE(CreateDirectoryW((widePath() + name).c_str(), nullptr));
}

void TestFolder::write(const std::wstring& name, const std::string& bytes) const {
    const HANDLE file = CreateFileW((widePath() + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT_NE returns from write at once, so nothing is written through an invalid handle.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path_;
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                written == bytes.size())
        << path_;
    CloseHandle(file);
}

// Turns a build path with forward slashes into a path on the Z: drive, which under Wine maps the
// host's root; FALSE lets the copy replace an existing file.
void TestFolder::copyFromBuild(const char* linuxPath, const std::wstring& name) const {
    std::string source = std::string("Z:") + linuxPath;
    for (char& c : source)
        if (c == '/')
            c = '\\';
    EXPECT_TRUE(CopyFileW(wideFromAnsi(source).c_str(), (widePath() + name).c_str(), FALSE))
        << source;
}

} // namespace uninstall
