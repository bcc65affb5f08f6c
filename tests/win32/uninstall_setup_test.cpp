/*
 * Tests the setup side of the uninstaller against the real registry and shell folders of the test
 * process: current-user key naming, wide registry text, taking file types from another owner and
 * giving them back, shell-extension registration, the setup and context-item dialogs, and the
 * start menu shortcuts. The fixture starts each test with OLE initialized and the archiver's
 * current-user key deleted, so no backup or remembered choice carries over between tests. Backups
 * of a taken type live under Software\Kivora\Setup\<extension> as the values Exist, Type and
 * Content plus a ShellNew subkey, and the tests read them through the probe helpers to check what
 * a later give-back restores.
 */
#include "tests/win32/uninstall_dialog_helpers.h"
#include "tests/win32/uninstall_registry_probe.h"
#include "uninstall/apply_setup.h"
#include "uninstall/associate_extension.h"
#include "uninstall/install_folder.h"
#include "uninstall/registry.h"
#include "uninstall/setup_choices.h"
#include "uninstall/setup_dialog.h"
#include "uninstall/shell_extension.h"
#include "uninstall/shortcuts.h"
#include "uninstall/utility_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <objidl.h>
#include <shlobj.h>

namespace uninstall {

namespace {

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string, so a
// missing template fails the comparison instead of throwing.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Widens each char on its own, which gives the right text only for ASCII input such as the test
// paths.
std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// The test program's folder is ASCII, as are the names.
std::string besideUtility(const char* name) {
    const std::wstring path = inUtilityFolder(name);
    return std::string(path.begin(), path.end());
}

// Keys of the classes root and the utility's own key are left as the test found them.
class UninstallSetup : public ::testing::Test {
protected:
    // OLE must be up for the shell link objects that applyShortcuts and readLink create through
    // COM, and for the dialogs.
    void SetUp() override {
        OleInitialize(nullptr);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kivora");
    }
    // Deletes every class-root key the tests create; deleting a key that is not there simply fails
    // and is ignored.
    void TearDown() override {
        for (const char* key : {".kvrtest", ".kvrtest2", ".jar", "Kivora", "Kivora.ZIP",
                                "Kivora.REV", ".rev", ".r05", ".r40", ".r41", ".r50"})
            RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kivora");
        // Written by the case whose name starts with a backslash, which lands outside the
        // archiver's key.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KivoraTestRoot");
        for (const char* name : {"kvrnew.dat", "zipnew.dat", "kvrext.dll"})
            DeleteFileA(besideUtility(name).c_str());
        // Balances the OleInitialize in SetUp.
        OleUninitialize();
    }
};

// A current-user name is relative to Software\Kivora, an empty name means that key itself, and a
// leading backslash makes it relative to HKEY_CURRENT_USER.
TEST_F(UninstallSetup, KeyNamesOfTheCurrentUserLieBelowTheArchiversKey) {
    // Together with the six characters of "Setup\\" this makes a name of exactly maxKeyNameLength
    // characters, the longest one that is still written.
    const std::string longest(maxKeyNameLength - 6, 'k');
    const struct {
        std::string name;
        const char* expectedKey;
    } cases[] = {
        {"Setup\\Links", "Software\\Kivora\\Setup\\Links"},
        {"", "Software\\Kivora"},
        {"\\Software\\KivoraTestRoot", "Software\\KivoraTestRoot"},
        {"Setup\\" + longest, nullptr},
    };
    for (const auto& c : cases) {
        // The longest case has no expected key in the table because its path is built from a
        // std::string; it is checked after the loop.
        EXPECT_TRUE(regSetNumber(RegRoot::currentUser, c.name.c_str(), "Probe", 7)) << c.name;
        if (c.expectedKey) {
            EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, c.expectedKey, "Probe"), 7u) << c.name;
        }
    }
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\" + longest, "Probe"),
              7u);
    // One character past the limit: the write fails and no key is left behind.
    const std::string tooLong = longest + "k";
    EXPECT_FALSE(regSetNumber(RegRoot::currentUser, ("Setup\\" + tooLong).c_str(), "Probe", 7));
    EXPECT_FALSE(registryKeyExists(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\" + tooLong));

    // An empty name deletes the archiver's whole key, including the key itself.
    EXPECT_TRUE(regDeleteTree(RegRoot::currentUser, ""));
    EXPECT_FALSE(registryKeyExists(HKEY_CURRENT_USER, "Software\\Kivora"));
}

// Builds the bytes the registry holds for a wide text: the UTF-16 code units plus the terminating
// null, so "ab" gives (2 + 1) * 2 = 6 bytes and an empty text gives 2.
RegistryValue textValue(DWORD type, const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {type, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

// Paths go in and out as wide text: letters the ANSI code page lacks stay as they are, where
// the ANSI calls would give a best fit that names another folder.
TEST_F(UninstallSetup, WideTextsAreStoredAsTheyAre) {
    // A path with a letter outside the ANSI code page, a text in another script, 400 characters
    // (longer than MAX_PATH) and an empty text.
    for (const std::wstring& text : {std::wstring(L"C:\\Tools\\Kivor\x0101\\Kivora.exe"),
                                     std::wstring(L"\x05e7\x05d9\x05d1\x05d5\x05e8\x05d4"),
                                     std::wstring(400, L'\x0101'), std::wstring()}) {
        ASSERT_TRUE(regSetText(RegRoot::currentUser, "Setup", "Probe", text));
        // The same value name is written each round, so the key holds exactly one value each time.
        EXPECT_EQ(registryValues(HKEY_CURRENT_USER, "Software\\Kivora\\Setup"),
                  (std::map<std::wstring, RegistryValue>{{L"Probe", textValue(REG_SZ, text)}}));
        std::wstring read = L"unchanged";
        EXPECT_TRUE(regReadText(RegRoot::currentUser, "Setup", "Probe", read));
        EXPECT_EQ(read, text);
    }
    std::wstring read = L"unchanged";
    // A missing value returns false and clears the output instead of leaving "unchanged" in it.
    EXPECT_FALSE(regReadText(RegRoot::currentUser, "Setup", "Missing", read));
    EXPECT_EQ(read, std::wstring());
    regSetNumber(RegRoot::currentUser, "Setup", "Number", 1);
    // A number value is not read as text, even though the key exists.
    EXPECT_FALSE(regReadText(RegRoot::currentUser, "Setup", "Number", read));
}

// The other program's "New" menu template: every kind of value, a text the ANSI code page
// cannot hold among them.
const std::map<std::wstring, RegistryValue> foreignTemplate = {
    {L"Data", {REG_BINARY, {'P', 'K', 5, 6, 0, 0}}},
    {L"ItemName", textValue(REG_SZ, L"\x0410\x0440\x0445\x0438\x0432 ZIP")},
    {L"Command", textValue(REG_EXPAND_SZ, L"%SystemRoot%\\other.exe /new \"%1\"")},
    {L"NullFile", textValue(REG_SZ, L"")},
};

TEST_F(UninstallSetup, ForeignOwnerIsBackedUpAndGivenBackExactly) {
    // Sets up another program as owner: its type, a content type, and a ShellNew template with
    // values of several registry types.
    setRegistryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr, "OtherArchiver.Document");
    setRegistryText(HKEY_CLASSES_ROOT, ".kvrtest", "Content Type", "application/x-other");
    for (const auto& [name, value] : foreignTemplate)
        setRegistryValue(HKEY_CLASSES_ROOT, ".kvrtest\\ShellNew", name.c_str(), value);

    // Taking the type with shell integration makes the archiver's ZIP type the owner and writes a
    // backup of the old owner.
    associateExtension(".kvrtest", true, true, true, false);
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr), "Kivora.ZIP");
    // The old owner's content type does not stay on a type the archiver now owns.
    EXPECT_FALSE(registryText(HKEY_CLASSES_ROOT, ".kvrtest", "Content Type"));
    const std::string zipTemplate = besideUtility("zipnew.dat");
    // The foreign template's values are replaced by a single FileName that points at zipnew.dat
    // beside the utility.
    EXPECT_EQ(registryValues(HKEY_CLASSES_ROOT, ".kvrtest\\ShellNew"),
              (std::map<std::wstring, RegistryValue>{
                  {L"FileName",
                   textValue(REG_SZ, std::wstring(zipTemplate.begin(), zipTemplate.end()))}}));
    // The template written holds the four given bytes followed by 18 zero bytes, 22 bytes in all.
    EXPECT_EQ(fileBytes(besideUtility("zipnew.dat")),
              std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    const std::string backup = "Software\\Kivora\\Setup\\.kvrtest";
    // The backup keeps every ShellNew value with its own registry type, so binary, expandable and
    // empty texts come back byte for byte.
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, backup, "Exist"), 1u);
    EXPECT_EQ(registryText(HKEY_CURRENT_USER, backup, "Type"), "OtherArchiver.Document");
    EXPECT_EQ(registryText(HKEY_CURRENT_USER, backup, "Content"), "application/x-other");
    EXPECT_EQ(registryValues(HKEY_CURRENT_USER, backup + "\\ShellNew"), foreignTemplate);

    // A second setup keeps the backup of the first owner.
    associateExtension(".kvrtest", true, true, true, false);
    // A second take must not back up the archiver's own type over the first owner's.
    EXPECT_EQ(registryText(HKEY_CURRENT_USER, backup, "Type"), "OtherArchiver.Document");
    EXPECT_EQ(registryValues(HKEY_CURRENT_USER, backup + "\\ShellNew"), foreignTemplate);

    // Giving back restores the old type, the content type and the whole template.
    associateExtension(".kvrtest", false, true, true, false);
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr), "OtherArchiver.Document");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest", "Content Type"), "application/x-other");
    EXPECT_EQ(registryValues(HKEY_CLASSES_ROOT, ".kvrtest\\ShellNew"), foreignTemplate);

    // Not the archiver's any more: unticking again changes nothing.
    setRegistryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr, "Third.Owner");
    // The type now names a third program, so give-back finds nothing of the archiver's to undo.
    associateExtension(".kvrtest", false, true, true, false);
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr), "Third.Owner");

    // Taken again from an owner without a template: none comes back, not the first owner's.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".kvrtest\\ShellNew");
    // This take backs up the third owner, which has no template, so the give-back after it
    // restores that owner and writes no ShellNew key, not even the first owner's.
    associateExtension(".kvrtest", true, true, true, false);
    associateExtension(".kvrtest", false, true, true, false);
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr), "Third.Owner");
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".kvrtest\\ShellNew"));
}

// Backups written by earlier versions kept only the template's file as the value "ShellNew".
TEST_F(UninstallSetup, EarlierBackupsOfTheTemplateAreGivenBack) {
    // A backup whose ShellNew is a single text value: "*" restores an empty NullFile, a path
    // restores FileName with that path, and an empty text restores no template values.
    const struct {
        const char* saved;
        std::map<std::wstring, RegistryValue> restored;
    } cases[] = {
        {"*", {{L"NullFile", textValue(REG_SZ, L"")}}},
        {"C:\\Other\\template.zip", {{L"FileName", textValue(REG_SZ, L"C:\\Other\\template.zip")}}},
        {"", {}},
    };
    const std::string backup = "Software\\Kivora\\Setup\\.kvrtest";
    for (const auto& c : cases) {
        associateExtension(".kvrtest", true, true, true, false);
        // Removes the ShellNew subkey the take just wrote, so only the single text value below
        // remains as the template's backup.
        RegDeleteTreeA(HKEY_CURRENT_USER, (backup + "\\ShellNew").c_str());
        regSetNumber(RegRoot::currentUser, "Setup\\.kvrtest", "Exist", 1);
        setRegistryText(HKEY_CURRENT_USER, backup, "Type", "Old.Owner");
        setRegistryText(HKEY_CURRENT_USER, backup, "ShellNew", c.saved);
        associateExtension(".kvrtest", false, true, true, false);
        EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr), "Old.Owner") << c.saved;
        EXPECT_EQ(registryValues(HKEY_CLASSES_ROOT, ".kvrtest\\ShellNew"), c.restored) << c.saved;
        // Clears both the type and its backup so each case starts from no key.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ".kvrtest");
        RegDeleteTreeA(HKEY_CURRENT_USER, backup.c_str());
    }
}

// The extension has no key before the take, so the backup records Exist as 0.
TEST_F(UninstallSetup, ExtensionWithoutKeyLosesItAgain) {
    associateExtension(".kvrtest2", true, false, true, false);
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest2", nullptr), "Kivora.ZIP");
    // Without shell integration no template is offered.
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".kvrtest2\\ShellNew"));
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\.kvrtest2", "Exist"), 0u);
    associateExtension(".kvrtest2", false, false, true, false);
    // Giving back a type that had no key before removes the whole key.
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".kvrtest2"));
}

// A give-back takes away only what the setup wrote: with no backup (another user's setup took
// the type) the owner is not wiped with an empty type, and what other programs added to a key
// the setup made stays.
TEST_F(UninstallSetup, GiveBackLeavesWhatTheSetupDidNotWrite) {
    // Another program owns the type before the take.
    setRegistryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr, "CompressedFolder");
    EXPECT_TRUE(associateExtension(".kvrtest", true, true, true, false));
    // Dropping the backup leaves the setup with a taken type but nothing to restore.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\.kvrtest");
    // Another program adds its own value to the key while the archiver owns it.
    setRegistryText(HKEY_CLASSES_ROOT, ".kvrtest\\OpenWithProgids", "CompressedFolder", "");
    // Without a backup the give-back returns false, yet it still removes the archiver's type and
    // template rather than writing an empty type.
    EXPECT_FALSE(associateExtension(".kvrtest", false, true, true, false));
    EXPECT_FALSE(registryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr));
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".kvrtest\\ShellNew"));
    EXPECT_TRUE(registryText(HKEY_CLASSES_ROOT, ".kvrtest\\OpenWithProgids", "CompressedFolder"));

    // This key did not exist before the take, so the setup made it.
    EXPECT_TRUE(associateExtension(".kvrtest2", true, false, false, false));
    setRegistryText(HKEY_CLASSES_ROOT, ".kvrtest2\\OpenWithProgids", "Other.7z", "");
    setRegistryText(HKEY_CLASSES_ROOT, ".kvrtest2", "PerceivedType", "compressed");
    // The give-back succeeds but leaves the key in place, because other programs have added values
    // that must stay.
    EXPECT_TRUE(associateExtension(".kvrtest2", false, false, false, false));
    EXPECT_FALSE(registryText(HKEY_CLASSES_ROOT, ".kvrtest2", nullptr));
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest2", "PerceivedType"), "compressed");
    EXPECT_TRUE(registryText(HKEY_CLASSES_ROOT, ".kvrtest2\\OpenWithProgids", "Other.7z"));
}

// ".rev" is backed up like the archive types, and stays with a program it went to later.
TEST_F(UninstallSetup, RecoveryVolumesAreGivenBack) {
    setRegistryText(HKEY_CLASSES_ROOT, ".rev", nullptr, "Other.Rev");
    // Recovery volumes go to the archiver's REV type and the old owner is backed up.
    EXPECT_TRUE(associateRecoveryVolumes(true));
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".rev", nullptr), "Kivora.REV");
    EXPECT_TRUE(associateRecoveryVolumes(false));
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".rev", nullptr), "Other.Rev");

    associateRecoveryVolumes(true);
    // After the take, another program claims ".rev"; the give-back must leave its type and its
    // OpenWithProgids entry alone.
    setRegistryText(HKEY_CLASSES_ROOT, ".rev", nullptr, "Later.Rev");
    setRegistryText(HKEY_CLASSES_ROOT, ".rev\\OpenWithProgids", "Later.Rev", "");
    EXPECT_TRUE(associateRecoveryVolumes(false));
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".rev", nullptr), "Later.Rev");
    EXPECT_TRUE(registryText(HKEY_CLASSES_ROOT, ".rev\\OpenWithProgids", "Later.Rev"));
}

// Keeps the listed subkeys with all their contents and deletes everything else under the name,
// including values of the keys above them.
TEST_F(UninstallSetup, TreeDeletionKeepsTheNamedSubkeys) {
    for (const char* key : {"Setup\\.zip", "Setup\\.cab\\ShellNew", "Setup\\Links"})
        regSetNumber(RegRoot::currentUser, key, "Set", 1);
    regSetNumber(RegRoot::currentUser, "Setup", "ShellExt", 1);
    // "Setup\\.iso" does not exist; a kept name that is absent is ignored.
    EXPECT_TRUE(regDeleteTreeKeeping(RegRoot::currentUser, "",
                                     {"Setup\\.cab", "Setup\\.iso", "Setup\\.zip"}));
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\.zip", "Set"), 1u);
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\.cab\\ShellNew", "Set"),
              1u);
    EXPECT_FALSE(registryKeyExists(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\Links"));
    // Setup survives because it holds kept subkeys, yet its own value ShellExt is gone.
    EXPECT_FALSE(registryNumber(HKEY_CURRENT_USER, "Software\\Kivora\\Setup", "ShellExt"));

    // When none of the kept subkeys exist, the whole tree goes, the root key included.
    EXPECT_TRUE(regDeleteTreeKeeping(RegRoot::currentUser, "", {"Setup\\.iso"}));
    EXPECT_FALSE(registryKeyExists(HKEY_CURRENT_USER, "Software\\Kivora"));
}

// Each volume the setup takes is backed up and given back on its own; a volume it never took
// keeps its whole key, and one an earlier version took without a backup only loses the
// archiver's type.
TEST_F(UninstallSetup, KvrTakesItsVolumesAndTemplate) {
    // Sets up four kinds of volume: one owned by another program, one outside the range the setup
    // takes, and two typed as the archiver with no backup, one of them with an extra value.
    setRegistryText(HKEY_CLASSES_ROOT, ".r05", nullptr, "OtherArchiver.Volume");
    setRegistryText(HKEY_CLASSES_ROOT, ".r05", "Content Type", "application/x-other-volume");
    setRegistryText(HKEY_CLASSES_ROOT, ".r50", nullptr, "Other.R50");
    setRegistryText(HKEY_CLASSES_ROOT, ".r50\\OpenWithProgids", "Other.R50", "");
    setRegistryText(HKEY_CLASSES_ROOT, ".r40", nullptr, "Kivora");
    setRegistryText(HKEY_CLASSES_ROOT, ".r41", nullptr, "Kivora");
    setRegistryText(HKEY_CLASSES_ROOT, ".r41", "PerceivedType", "compressed");

    // With the last flag set the extension gets the archiver's own type, and the volumes from
    // ".r00" to ".r29" are taken too; ".r30" gets no key.
    associateExtension(".kvrtest", true, true, false, true);
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".kvrtest", nullptr), "Kivora");
    for (const char* volume : {".r00", ".r05", ".r29"}) {
        EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, volume, nullptr), "Kivora") << volume;
        EXPECT_FALSE(registryText(HKEY_CLASSES_ROOT, volume, "Content Type")) << volume;
    }
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".r30"));
    EXPECT_EQ(registryText(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\.r05", "Type"),
              "OtherArchiver.Volume");
    // ".r00" had no key before, so its backup records Exist as 0.
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\.r00", "Exist"), 0u);
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".r50", nullptr), "Other.R50");
    // The template written holds the 14 given bytes followed by 6 zero bytes, 20 bytes in all.
    EXPECT_EQ(fileBytes(besideUtility("kvrnew.dat")),
              std::string("Kvr!\x1a\x07\x00\xcf\x90\x73\x00\x00\x0d\x00", 14) +
                  std::string(6, '\0'));

    // Give-back deletes the volumes that had no key, restores ".r05" in full, and leaves ".r50"
    // untouched.
    associateExtension(".kvrtest", false, true, false, true);
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".kvrtest"));
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".r00"));
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".r29"));
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".r05", nullptr), "OtherArchiver.Volume");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".r05", "Content Type"),
              "application/x-other-volume");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".r50", nullptr), "Other.R50");
    EXPECT_TRUE(registryText(HKEY_CLASSES_ROOT, ".r50\\OpenWithProgids", "Other.R50"));
    // ".r40" held only the archiver's type, so its whole key goes; ".r41" loses its type but keeps
    // the value another program added.
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, ".r40"));
    EXPECT_FALSE(registryText(HKEY_CLASSES_ROOT, ".r41", nullptr));
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".r41", "PerceivedType"), "compressed");
}

TEST_F(UninstallSetup, ShellExtensionClassGoesIntoItsViewAndHandlersAreRemoved) {
    // Arguments of registerShellExtension: whether to register, the class id, the module's file
    // name beside the utility, and the registry view the class goes into.
    const std::string classKey = std::string("CLSID\\") + shellExtension64ClassId;
    // kvrext.dll does not exist yet.
    registerShellExtension(true, shellExtension64ClassId, "kvrext.dll", RegView::wide64);
    // Without the file, only the handlers are written.
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, classKey, KEY_WOW64_64KEY));
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Kivora\\shellex\\DropHandler", nullptr),
              shellExtension64ClassId);

    // A dummy file with that name is enough for the class to be written.
    std::ofstream(besideUtility("kvrext.dll")) << "module";
    registerShellExtension(true, shellExtension64ClassId, "kvrext.dll", RegView::wide64);
    // The server path is the module's full path beside the utility.
    EXPECT_EQ(
        registryText(HKEY_CLASSES_ROOT, classKey + "\\InProcServer32", nullptr, KEY_WOW64_64KEY),
        besideUtility("kvrext.dll"));
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, classKey + "\\InProcServer32", "ThreadingModel",
                           KEY_WOW64_64KEY),
              "Apartment");
    // Where the two views keep it: the 64-bit one, not the 32-bit node.
    EXPECT_TRUE(
        registryKeyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + classKey, KEY_WOW64_64KEY));
    // Checked through HKEY_LOCAL_MACHINE because the classes root merges the two views and cannot
    // show which one the class went into.
    EXPECT_FALSE(registryKeyExists(HKEY_LOCAL_MACHINE,
                                   "Software\\Classes\\Wow6432Node\\" + classKey, KEY_WOW64_64KEY));
    EXPECT_EQ(
        registryText(HKEY_CLASSES_ROOT, "Directory\\shellex\\DragDropHandlers\\Kivora", nullptr),
        shellExtension64ClassId);

    // Unregistering removes the class, the handler keys keyed by the class id, and the approval
    // value.
    registerShellExtension(false, shellExtension64ClassId, "kvrext.dll", RegView::wide64);
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, classKey, KEY_WOW64_64KEY));
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, "Kivora\\shellex\\DropHandler"));
    EXPECT_FALSE(registryKeyExists(HKEY_CLASSES_ROOT, std::string("exefile\\shellex\\"
                                                                  "PropertySheetHandlers\\") +
                                                          shellExtension64ClassId));
    // The keys named after the archiver stay, without their value.
    EXPECT_TRUE(registryKeyExists(HKEY_CLASSES_ROOT, "*\\shellex\\ContextMenuHandlers\\Kivora"));
    EXPECT_FALSE(
        registryText(HKEY_CLASSES_ROOT, "*\\shellex\\ContextMenuHandlers\\Kivora", nullptr));
    EXPECT_FALSE(
        registryText(HKEY_LOCAL_MACHINE,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                     shellExtension64ClassId));
    // These emptied keys are not in TearDown's list, so the test deletes them itself.
    for (const char* key :
         {"*\\shellex\\ContextMenuHandlers\\Kivora", "Folder\\shellex\\ContextMenuHandlers\\Kivora",
          "Folder\\shellex\\DragDropHandlers\\Kivora", "Drive\\shellex\\DragDropHandlers\\Kivora",
          "Directory\\shellex\\ContextMenuHandlers\\Kivora",
          "Directory\\shellex\\DragDropHandlers\\Kivora"})
        RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
}

TEST_F(UninstallSetup, JarOwnedByAnotherProgramStartsUnticked) {
    // With no remembered choices and no ".jar" key, entry 11 starts ticked, the desktop link is
    // off, and the program group and menu icons are on.
    SetupChoices defaults = readSetupChoices();
    EXPECT_EQ(defaults[11], 1);
    EXPECT_EQ(defaults[desktopLinkChoice], 0);
    EXPECT_EQ(defaults[programGroupChoice], 1);
    EXPECT_EQ(defaults[menuIconsChoice], 1);

    setRegistryText(HKEY_CLASSES_ROOT, ".jar", nullptr, "jarfile");
    // Entry 11 follows who owns ".jar": unticked when another type owns it, ticked again when the
    // archiver does.
    EXPECT_EQ(readSetupChoices()[11], 0);
    setRegistryText(HKEY_CLASSES_ROOT, ".jar", nullptr, "Kivora");
    EXPECT_EQ(readSetupChoices()[11], 1);

    // Entry 2 is remembered as the Set value under Setup\\.cab, and the cascaded menu as
    // CascadedMenu on Setup itself.
    defaults[2] = 0;
    defaults[cascadedMenuChoice] = 1;
    rememberSetupChoices(defaults);
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\.cab", "Set"), 0u);
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, "Software\\Kivora\\Setup", "CascadedMenu"), 1u);
    const SetupChoices read = readSetupChoices();
    // Reading back gives the same flags that were remembered.
    EXPECT_EQ(read.flags, defaults.flags);
}

TEST_F(UninstallSetup, DialogShowsChoicesAndFollowsShellIntegration) {
    setRegistryText(HKEY_CLASSES_ROOT, ".jar", nullptr, "jarfile");
    // A remembered ShellExt of 0 opens the dialog with shell integration unticked.
    regSetNumber(RegRoot::currentUser, "Setup", "ShellExt", 0);
    const TestDialog setup(GetModuleHandleA(nullptr), "SETUPDLG", setupDialogProc);
    ASSERT_TRUE(setup.hwnd());
    const auto checked = [&](int id) {
        return IsDlgButtonChecked(setup.hwnd(), id) == BST_CHECKED;
    };
    EXPECT_TRUE(checked(firstTypeBox));
    // Entry 11 starts unticked because another program owns ".jar".
    EXPECT_FALSE(checked(firstTypeBox + 11));
    EXPECT_FALSE(checked(shellIntegrationBox));
    // The menu boxes depend on shell integration, so they stay disabled while it is unticked.
    EXPECT_FALSE(IsWindowEnabled(setup.item(cascadedMenuBox)));
    EXPECT_FALSE(IsWindowEnabled(setup.item(menuIconsBox)));

    // BM_CLICK goes through the dialog procedure, which both ticks the box and enables the
    // dependent boxes.
    SendMessageA(setup.item(shellIntegrationBox), BM_CLICK, 0, 0);
    EXPECT_TRUE(checked(shellIntegrationBox));
    EXPECT_TRUE(IsWindowEnabled(setup.item(cascadedMenuBox)));
    EXPECT_TRUE(IsWindowEnabled(setup.item(menuIconsBox)));

    // Select-all ticks every type box, including the ".jar" one that started unticked.
    SendMessageA(setup.hwnd(), WM_COMMAND, MAKEWPARAM(selectAllButton, BN_CLICKED), 0);
    for (int id = firstTypeBox; id < firstTypeBox + archiveTypeCount; ++id)
        EXPECT_TRUE(checked(id)) << id;
}

TEST_F(UninstallSetup, ContextItemsAreRememberedOnOkOnly) {
    {
        const TestDialog items(GetModuleHandleA(nullptr), "CONTEXTITEMS", contextItemsDialogProc);
        // Box 101 starts ticked and box 110 unticked.
        EXPECT_EQ(IsDlgButtonChecked(items.hwnd(), 101), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(items.hwnd(), 110), BST_UNCHECKED);
        CheckDlgButton(items.hwnd(), 101, BST_UNCHECKED);
        // Cancel drops the change and writes no MenuItems key at all.
        SendMessageA(items.hwnd(), WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(registryKeyExists(HKEY_CURRENT_USER, "Software\\Kivora\\Setup\\MenuItems"));
    }
    const TestDialog items(GetModuleHandleA(nullptr), "CONTEXTITEMS", contextItemsDialogProc);
    CheckDlgButton(items.hwnd(), 101, BST_UNCHECKED);
    CheckDlgButton(items.hwnd(), 111, BST_CHECKED);
    // OK writes every item as a number under MenuItems, the two changed boxes and the ones left as
    // they were.
    SendMessageA(items.hwnd(), WM_COMMAND, IDOK, 0);
    const std::string key = "Software\\Kivora\\Setup\\MenuItems";
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, key, "ExtrTo"), 0u);
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, key, "ExtrHere"), 1u);
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, key, "Test"), 0u);
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, key, "Convert"), 1u);
}

// What readLink takes from a shortcut file.
struct Link {
    std::string target;
    std::string description;
};

// Loads a shortcut through the shell link COM object and its IPersistFile and returns its raw
// target and description, or nothing if creating the object, loading the file, or reading either
// field fails. COM must be initialized (SetUp does this). The path is converted with the ANSI code
// page, and both interfaces are released on every path once they are obtained.
std::optional<Link> readLink(const std::string& path) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return std::nullopt;
    IPersistFile* file = nullptr;
    std::optional<Link> read;
    wchar_t widePath[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH);
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        char target[MAX_PATH] = "";
        char description[MAX_PATH] = "";
        if (SUCCEEDED(file->Load(widePath, STGM_READ)) &&
            SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
            SUCCEEDED(link->GetDescription(description, MAX_PATH)))
            read = Link{target, description};
        file->Release();
    }
    link->Release();
    return read;
}

// Returns an empty string if the call fails, because the buffer starts empty; FALSE means a
// missing folder is not created.
std::string specialFolder(int csidl) {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE);
    return folder;
}

// The desktop of a Wine prefix is the home folder that all prefixes share, so its link is
// tested in a prefix of its own (tests/e2e/uninstall_setup.sh).
TEST_F(UninstallSetup, ShortcutsPointAtTheArchiverFiles) {
    const std::string startLink = specialFolder(CSIDL_STARTMENU) + "\\Kivora.lnk";
    const std::string group = specialFolder(CSIDL_PROGRAMS) + "\\Kivora";
    const std::string commonGroup = specialFolder(CSIDL_COMMON_PROGRAMS) + "\\Kivora";
    SetupChoices choices;
    // Turning on the program group makes links in both the user's and the common programs group,
    // as the list below checks.
    choices[startMenuLinkChoice] = choices[programGroupChoice] = 1;
    std::wstring groupPath = L"unchanged";
    std::vector<std::string> kept;
    std::vector<std::string> notMade;
    // The group's path comes back through groupPath, replacing the "unchanged" placeholder.
    applyShortcuts(choices, &groupPath, kept, notMade);
    EXPECT_EQ(groupPath, wide(group));
    EXPECT_TRUE(notMade.empty());
    const std::string description = "Process KVR, ZIP and other archive formats";
    const struct {
        std::string link;
        const char* target;
    } created[] = {
        {startLink, "Kivora.exe"},
        {group + "\\Kivora.lnk", "Kivora.exe"},
        {group + "\\Kivora help.lnk", "Kivora.hlp"},
        {group + "\\Console KVR manual.lnk", "Kvr.txt"},
        {commonGroup + "\\Kivora.lnk", "Kivora.exe"},
    };
    for (const auto& c : created) {
        const std::optional<Link> link = readLink(c.link);
        ASSERT_TRUE(link) << c.link;
        EXPECT_EQ(link->target, besideUtility(c.target)) << c.link;
        EXPECT_EQ(link->description, description) << c.link;
    }

    // Turning the group off removes both groups and sets the group path to empty.
    choices[programGroupChoice] = 0;
    applyShortcuts(choices, &groupPath, kept, notMade);
    EXPECT_EQ(groupPath, std::wstring());
    for (const std::string& gone : {group, commonGroup})
        EXPECT_EQ(GetFileAttributesA(gone.c_str()), INVALID_FILE_ATTRIBUTES) << gone;
    choices[startMenuLinkChoice] = 0;
    // Turning the start menu link off removes it; nothing is reported as not made.
    applyShortcuts(choices, &groupPath, kept, notMade);
    EXPECT_EQ(GetFileAttributesA(startLink.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(notMade.empty());
}

// A program group that cannot be made (a file holds its name) gets no links, and the user
// hears which ones are missing.
TEST_F(UninstallSetup, LinksThatCannotBeMadeAreReported) {
    const std::string group = specialFolder(CSIDL_PROGRAMS) + "\\Kivora";
    // A file with the group's name keeps the folder from being made.
    std::ofstream(group) << "not a folder";
    SetupChoices choices;
    choices[programGroupChoice] = 1;
    std::vector<std::string> kept;
    std::vector<std::string> notMade;
    // A null group path is accepted when the caller does not need it.
    applyShortcuts(choices, nullptr, kept, notMade);
    // Removes the blocking file, and the common group's links, which are not blocked and may have
    // been made.
    DeleteFileA(group.c_str());
    const std::string commonGroup = specialFolder(CSIDL_COMMON_PROGRAMS) + "\\Kivora";
    for (const char* name : {"Kivora.lnk", "Kivora help.lnk", "Console KVR manual.lnk"})
        DeleteFileA((commonGroup + "\\" + name).c_str());
    RemoveDirectoryA(commonGroup.c_str());
    EXPECT_TRUE(kept.empty());
    // Only the links of the blocked group are reported, in the order they are made.
    EXPECT_EQ(notMade,
              (std::vector<std::string>{group + "\\Kivora.lnk", group + "\\Kivora help.lnk",
                                        group + "\\Console KVR manual.lnk"}));
    SetupReport report;
    report.linksNotMade = notMade;
    // The report is a heading line followed by one path per line, with no newline after the last.
    EXPECT_EQ(setupReportText(report), "These shortcuts could not be made:\n" + group +
                                           "\\Kivora.lnk\n" + group + "\\Kivora help.lnk\n" +
                                           group + "\\Console KVR manual.lnk");
}

// Links of the same names that are not the archiver's, and what the user put into the program
// group, are neither replaced nor deleted, and the user hears of them.
TEST_F(UninstallSetup, TheUsersOwnShortcutsStay) {
    const std::string startLink = specialFolder(CSIDL_STARTMENU) + "\\Kivora.lnk";
    const std::string group = specialFolder(CSIDL_PROGRAMS) + "\\Kivora";
    const std::string commonGroup = specialFolder(CSIDL_COMMON_PROGRAMS) + "\\Kivora";
    const std::string notepad = "C:\\windows\\notepad.exe";
    // The user's own link has the archiver's start menu name but points elsewhere.
    ASSERT_TRUE(createShortcut(wide(startLink), wide(notepad), L"the user's"));
    SetupChoices choices;
    choices[startMenuLinkChoice] = choices[programGroupChoice] = 1;
    std::vector<std::string> kept;
    std::vector<std::string> notMade;
    // The existing link is neither replaced nor deleted and is reported as kept.
    applyShortcuts(choices, nullptr, kept, notMade);
    EXPECT_EQ(readLink(startLink)->target, notepad);
    EXPECT_EQ(kept, std::vector<std::string>{startLink});
    const std::string userItem = group + "\\Notes.lnk";
    ASSERT_TRUE(createShortcut(wide(userItem), wide(notepad), L"the user's"));
    const std::string userFile = group + "\\readme.txt";
    std::ofstream(userFile) << "mine";
    // A name the ANSI code page lacks is reported as it is, in UTF-8 as the message takes it.
    const std::wstring userNotes = wide(group) + L"\\Notizen \x0101.txt";
    CloseHandle(CreateFileW(userNotes.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));

    kept.clear();
    // Empty choices remove the archiver's links, but every item the user put into the group stays
    // and is reported.
    applyShortcuts(SetupChoices{}, nullptr, kept, notMade);
    EXPECT_TRUE(notMade.empty());
    EXPECT_EQ(readLink(startLink)->target, notepad);
    EXPECT_EQ(readLink(userItem)->target, notepad);
    // Sorted because the order in which the folder is scanned is not fixed.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept,
              (std::vector<std::string>{startLink, group + "\\Notes.lnk",
                                        group + "\\Notizen \xc4\x81.txt", group + "\\readme.txt"}));
    EXPECT_NE(GetFileAttributesW(userNotes.c_str()), INVALID_FILE_ATTRIBUTES);
    for (const char* name : {"Kivora.lnk", "Kivora help.lnk", "Console KVR manual.lnk"})
        EXPECT_EQ(GetFileAttributesA((group + "\\" + name).c_str()), INVALID_FILE_ATTRIBUTES)
            << name;
    // The common group held only the archiver's links, so it goes entirely.
    EXPECT_EQ(GetFileAttributesA(commonGroup.c_str()), INVALID_FILE_ATTRIBUTES);
    // The user's items are removed here so the next test finds no group.
    DeleteFileA(startLink.c_str());
    DeleteFileA(userItem.c_str());
    DeleteFileA(userFile.c_str());
    DeleteFileW(userNotes.c_str());
    RemoveDirectoryA(group.c_str());
}

} // namespace

} // namespace uninstall
