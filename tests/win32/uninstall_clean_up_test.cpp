/*
 * Tests the uninstaller's Windows file layer against the real file system and registry. A file
 * held open cannot be deleted but can be scheduled for deletion at restart, and it then appears in
 * the session manager's pending list. wininit.ini's Rename section gains lines without losing
 * earlier ones. Files and folders are classified, moved and deleted by handle, including names
 * longer than MAX_PATH, while names that resolve outside the base folder are refused.
 * interpreterPath must yield text that names the same folder when read in the OEM code page. Each
 * test works in its own TestFolder.
 */
#include "tests/win32/uninstall_registry_probe.h"
#include "tests/win32/uninstall_test_folder.h"
#include "uninstall/clean_up.h"
#include "uninstall/win32/uninstall_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace uninstall {

namespace {

// PendingFileRenameOperations is a list of null-terminated pairs, source then target. A deletion
// has an empty target, so each step skips the name and the empty string after it with strlen + 2.
// The walk stops at the end of the data or at an empty name, and a missing key or value gives an
// empty list.
std::vector<std::string> pendingDeletions() {
    HKEY key;
    std::vector<std::string> names;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return names;
    // 64 KiB are read at once; a larger value makes the query fail and yields no names.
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
    folder.write(L"held.dll", "module");
    const std::string name = folder.path() + "held.dll";
    // The file is shared only for reading, so deleting it is refused while this handle is open.
    const HANDLE held = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Win32UninstallFiles files(folder.path());
    EXPECT_EQ(files.deleteFile(name), FileOutcome::failed);
    EXPECT_EQ(files.kind(name), FileKind::file);
    // Scheduling the deletion for restart must succeed even with the handle still open.
    EXPECT_EQ(files.deleteAtRestart(name), FileOutcome::done);
    CloseHandle(held);
    const std::vector<std::string> pending = pendingDeletions();
    EXPECT_NE(std::find(pending.begin(), pending.end(), "\\??\\" + name), pending.end());
}

TEST(UninstallFilesOnWindows, WininitRenameKeepsEarlierLines) {
    const TestFolder folder;
    // The Rename section already holds one line, and another section follows it.
    folder.write(L"wininit.ini", "[Rename]\r\nNUL=C:\\OLD.TMP\r\n[Other]\r\nkey=value\r\n");
    folder.write(L"a long name.dll", "x");
    const std::string wininit = folder.path() + "wininit.ini";
    // A file that exists is entered by its short name and a missing one by its full name, each as
    // a NUL= line after the earlier ones.
    ASSERT_TRUE(addToWininitRename(wininit, folder.path() + "a long name.dll"));
    ASSERT_TRUE(addToWininitRename(wininit, folder.path() + "missing.dll"));
    char shortName[MAX_PATH];
    ASSERT_GT(GetShortPathNameA((folder.path() + "a long name.dll").c_str(), shortName, MAX_PATH),
              0u);
    char section[4096];
    // GetPrivateProfileSectionA returns each key=value line followed by a null, so the expected
    // text is the three lines joined by nulls.
    const DWORD length =
        GetPrivateProfileSectionA("Rename", section, sizeof section, wininit.c_str());
    EXPECT_EQ(std::string(section, length), std::string("NUL=C:\\OLD.TMP") + '\0' +
                                                "NUL=" + shortName + '\0' + "NUL=" + folder.path() +
                                                "missing.dll" + '\0');
    char other[64];
    GetPrivateProfileStringA("Other", "key", "", other, sizeof other, wininit.c_str());
    // The other section must survive the rewrite unchanged.
    EXPECT_STREQ(other, "value");
}

// By handle, read-only or not, and with names longer than MAX_PATH; a name longer than any the
// system takes is reported as such.
TEST(UninstallFilesOnWindows, FilesAndFoldersByHandle) {
    const TestFolder folder;
    folder.write(L"plain.txt", "x");
    folder.write(L"read-only.txt", "x");
    SetFileAttributesA((folder.path() + "read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(CreateDirectoryA((folder.path() + "Formats").c_str(), nullptr));
    folder.write(L"Formats\\a.dll", "x");
    // Names are passed as UTF-8, so the ANSI folder path is converted first.
    std::string deep = utf8FromAnsi(folder.path());
    for (int i = 0; i < 30; ++i) {
        // Thirty levels of eleven characters add 330 characters, taking the path past MAX_PATH;
        // each level is created with the wide call on systemPath's form of the name.
        deep += std::string(10, char('a' + i % 26)) + "\\";
        ASSERT_TRUE(CreateDirectoryW(systemPath(deep).c_str(), nullptr)) << deep.size();
    }
    const std::string longName = deep + "long.dll";
    ASSERT_GT(longName.size(), 300u);
    const HANDLE created = CreateFileW(systemPath(longName).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, 0, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);

    Win32UninstallFiles files(utf8FromAnsi(folder.path()));
    const std::string base = utf8FromAnsi(folder.path());
    EXPECT_EQ(files.kind(base + "plain.txt"), FileKind::file);
    EXPECT_EQ(files.kind(base + "Formats"), FileKind::folder);
    EXPECT_EQ(files.kind(base + "missing.txt"), FileKind::absent);
    EXPECT_EQ(files.kind(base + "missing\\x.txt"), FileKind::absent);
    // 33000 characters is more than the 32767 the system accepts in a path, so the name is
    // reported as unnamed.
    EXPECT_EQ(files.kind(base + std::string(33000, 'n')), FileKind::unnamed);
    EXPECT_EQ(files.kind(longName), FileKind::file);
    // What lies outside the base is never acted on, whatever the name's text says.
    Win32UninstallFiles formats(base + "Formats\\");
    // Formats\..\plain.txt begins with this base's text but resolves into its parent, so it counts
    // as outside and is not deleted.
    EXPECT_EQ(formats.kind(base + "Formats\\..\\plain.txt"), FileKind::outside);
    EXPECT_EQ(formats.deleteFile(base + "Formats\\..\\plain.txt"), FileOutcome::outside);
    EXPECT_EQ(formats.kind(base + "Formats\\a.dll"), FileKind::file);

    // Formats still holds a.dll, so removing it must fail.
    EXPECT_EQ(files.removeEmptyFolder(base + "Formats"), FileOutcome::failed);
    // Forward slashes are accepted as separators here.
    EXPECT_EQ(files.moveFile(base + "Formats/a.dll", base + "Formats/a.dll.0.tmp"),
              FileOutcome::done);
    EXPECT_EQ(files.kind(base + "Formats\\a.dll.0.tmp"), FileKind::file);
    // Deletion must succeed for the read-only file and the long name too.
    for (const std::string& name :
         {base + "plain.txt", base + "read-only.txt", base + "Formats\\a.dll.0.tmp", longName})
        EXPECT_EQ(files.deleteFile(name), FileOutcome::done) << name;
    EXPECT_EQ(files.removeEmptyFolder(base + "Formats"), FileOutcome::done);
    for (const std::string& name :
         {base + "plain.txt", base + "read-only.txt", base + "Formats", longName})
        EXPECT_EQ(files.kind(name), FileKind::absent) << name;
    // Removes the deep folders innermost first, cutting one trailing component on each pass until
    // only the base remains.
    for (std::string step = deep; step.size() > base.size();
         step = step.substr(0, step.find_last_of('\\', step.size() - 2) + 1))
        RemoveDirectoryW(systemPath(step).c_str());
}

// Converts null-terminated text in the given code page into a wide buffer of MAX_PATH characters.
std::wstring wideText(UINT codePage, const std::string& text) {
    wchar_t wide[MAX_PATH] = L"";
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide, MAX_PATH);
    return wide;
}

// Read back in the OEM code page, the text names the same folder: in its own letters where
// that code page holds them ("ü"), else by its short name ("ã" is not in code page 437).
TEST(UninstallFilesOnWindows, PathsAsTheInterpreterReadsThem) {
    const TestFolder folder;
    // The names hold a percent sign, a character that exists in code page 437 and one that does
    // not.
    for (const char* name : {"pct50%",
                             "K\xfc"
                             "che",
                             "S\xe3o Paulo"}) {
        const std::string path = folder.path() + name;
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << name;
        std::string text;
        ASSERT_TRUE(interpreterPath(utf8FromAnsi(path), text)) << name;
        wchar_t named[MAX_PATH] = L"";
        // GetLongPathNameW expands any short name, so either form of the name must match the full
        // path converted from the ANSI code page.
        GetLongPathNameW(wideText(CP_OEMCP, text).c_str(), named, MAX_PATH);
        EXPECT_EQ(lstrcmpiW(named, wideText(CP_ACP, path).c_str()), 0) << name << " as " << text;
    }
}

} // namespace

} // namespace uninstall
