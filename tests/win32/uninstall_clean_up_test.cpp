#include "tests/win32/uninstall_registry_probe.h"
#include "tests/win32/uninstall_test_folder.h"
#include "uninstall/win32_uninstall_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> pendingDeletions() {
    HKEY key;
    std::vector<std::string> names;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return names;
    std::vector<char> list(65536);
    DWORD size = DWORD(list.size());
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(list.data()), &size) == ERROR_SUCCESS)
        for (const char* name = list.data(); name < list.data() + size && *name;
             name += strlen(name) + 2)
            names.push_back(name);
    RegCloseKey(key);
    return names;
}

TEST(UninstallFilesOnWindows, HeldFileIsLeftForTheRestart) {
    const TestFolder folder;
    folder.write("held.dll", "module");
    const std::string name = folder.path() + "held.dll";
    const HANDLE held = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Win32UninstallFiles files;
    EXPECT_FALSE(files.deleteFile(name));
    EXPECT_TRUE(files.exists(name));
    EXPECT_FALSE(files.isFolder(name));
    EXPECT_TRUE(files.deleteAtRestart(name));
    CloseHandle(held);
    const std::vector<std::string> pending = pendingDeletions();
    EXPECT_NE(std::find(pending.begin(), pending.end(), "\\??\\" + name), pending.end());
}

TEST(UninstallFilesOnWindows, NamesInsideTheFolder) {
    const TestFolder folder;
    folder.write("inside.txt", "x");
    Win32UninstallFiles files;
    EXPECT_TRUE(files.staysInside(folder.path() + "inside.txt", folder.path()));
    EXPECT_TRUE(files.staysInside(folder.path() + "missing.txt", folder.path()));
    EXPECT_TRUE(files.isFolder(folder.path()));
}

} // namespace
