#include "tests/win32/uninstall_registry_probe.h"
#include "tests/win32/uninstall_test_folder.h"
#include "uninstall/clean_up.h"
#include "uninstall/win32/uninstall_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace uninstall {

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

TEST(UninstallFilesOnWindows, WininitRenameKeepsEarlierLines) {
    const TestFolder folder;
    folder.write("wininit.ini", "[Rename]\r\nNUL=C:\\OLD.TMP\r\n[Other]\r\nkey=value\r\n");
    folder.write("a long name.dll", "x");
    const std::string wininit = folder.path() + "wininit.ini";
    ASSERT_TRUE(addToWininitRename(wininit, folder.path() + "a long name.dll"));
    ASSERT_TRUE(addToWininitRename(wininit, folder.path() + "missing.dll"));
    char shortName[MAX_PATH];
    ASSERT_GT(GetShortPathNameA((folder.path() + "a long name.dll").c_str(), shortName, MAX_PATH),
              0u);
    char section[4096];
    const DWORD length =
        GetPrivateProfileSectionA("Rename", section, sizeof section, wininit.c_str());
    EXPECT_EQ(std::string(section, length), std::string("NUL=C:\\OLD.TMP") + '\0' +
                                                "NUL=" + shortName + '\0' + "NUL=" + folder.path() +
                                                "missing.dll" + '\0');
    char other[64];
    GetPrivateProfileStringA("Other", "key", "", other, sizeof other, wininit.c_str());
    EXPECT_STREQ(other, "value");
}

TEST(UninstallFilesOnWindows, NamesInsideTheFolder) {
    const TestFolder folder;
    folder.write("inside.txt", "x");
    Win32UninstallFiles files;
    EXPECT_TRUE(files.staysInside(folder.path() + "inside.txt", folder.path()));
    EXPECT_TRUE(files.staysInside(folder.path() + "missing.txt", folder.path()));
    EXPECT_TRUE(files.isFolder(folder.path()));
}

std::wstring wideText(UINT codePage, const std::string& text) {
    wchar_t wide[MAX_PATH] = L"";
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide, MAX_PATH);
    return wide;
}

// Read back in the OEM code page, the text names the same folder: in its own letters where
// that code page holds them ("ü"), else by its short name ("ã" is not in code page 437).
TEST(UninstallFilesOnWindows, PathsAsTheInterpreterReadsThem) {
    const TestFolder folder;
    for (const char* name : {"pct50%",
                             "K\xfc"
                             "che",
                             "S\xe3o Paulo"}) {
        const std::string path = folder.path() + name;
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << name;
        std::string text;
        ASSERT_TRUE(interpreterPath(path.c_str(), text)) << name;
        wchar_t named[MAX_PATH] = L"";
        GetLongPathNameW(wideText(CP_OEMCP, text).c_str(), named, MAX_PATH);
        EXPECT_EQ(lstrcmpiW(named, wideText(CP_ACP, path).c_str()), 0) << name << " as " << text;
    }
}

} // namespace

} // namespace uninstall
