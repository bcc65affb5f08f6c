#include "tests/unit/temp_dir.h"
#include "uninstall/batch_file.h"
#include "uninstall/deletion_passes.h"
#include "uninstall/uninstall_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace uninstall {

namespace {

namespace fs = std::filesystem;

TEST(UninstallBatchFile, WindowsNtText) {
    const std::string del = "del \"C:\\Kivora\\uninstall.exe\"\r\nrd \"C:\\Kivora\"\r\n"
                            "if not exist \"C:\\Kivora\\uninstall.exe\" goto done\r\n";
    EXPECT_EQ(batchFileText("C:\\Kivora\\uninstall.exe", "C:\\Kivora",
                            "C:\\Temp\\Uninstall_Kvr.Bat", true),
              "\"C:\\Kivora\\uninstall.exe\" /wait\r\n" + del + del + del + del + del +
                  ":done\r\nif exist \"C:\\Kivora\\uninstall.exe\" \"C:\\Kivora\\uninstall.exe\" "
                  "/warning\r\ndel \"C:\\Temp\\Uninstall_Kvr.Bat\"");
}

TEST(UninstallBatchFile, OlderWindowsStartsTheUtilityAndWaits) {
    const std::string text = batchFileText("C:\\K\\u.exe", "C:\\K", "C:\\T\\b.bat", false);
    const std::string del =
        "del \"C:\\K\\u.exe\"\r\nrd \"C:\\K\"\r\nif not exist \"C:\\K\\u.exe\" goto done\r\n";
    EXPECT_EQ(text, "start /wait \"C:\\K\\u.exe\" /wait\r\n" + del + del + del + del + del +
                        ":done\r\nif exist \"C:\\K\\u.exe\" \"C:\\K\\u.exe\" /warning\r\n"
                        "del \"C:\\T\\b.bat\"");
}

// A lone '%' would make the interpreter read C:\pct50\Kivora, another program's folder.
TEST(UninstallBatchFile, PercentSignsAreDoubled) {
    const std::string text =
        batchFileText("C:\\pct50%\\Kivora\\u.exe", "C:\\pct50%\\Kivora", "C:\\%TEMP%\\b.bat", true);
    const std::string utility = "\"C:\\pct50%%\\Kivora\\u.exe\"";
    const std::string del = "del " + utility + "\r\nrd \"C:\\pct50%%\\Kivora\"\r\nif not exist " +
                            utility + " goto done\r\n";
    EXPECT_EQ(text, utility + " /wait\r\n" + del + del + del + del + del + ":done\r\nif exist " +
                        utility + " " + utility + " /warning\r\ndel \"C:\\%%TEMP%%\\b.bat\"");
}

std::vector<std::string> readList(const TempDir& dir, const std::string& bytes) {
    const fs::path path = dir.path() / "Uninstall.lst";
    std::ofstream(path, std::ios::binary) << bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    std::vector<std::string> entries = readUninstallList(file);
    std::fclose(file);
    return entries;
}

TEST(UninstallList, TrimsSkipsEmptyLinesAndCutsLongOnes) {
    const TempDir dir;
    const std::string longest(maxListLineLength, 'a');
    EXPECT_EQ(readList(dir, "Kivora.exe  \t\r\n\r\n \t \n"
                            "Help\\kivora.hlp\n  indented.txt\r\n" +
                                longest + "\n" + longest + "tail.txt\n" + "last.txt"),
              (std::vector<std::string>{"Kivora.exe", "Help\\kivora.hlp", "  indented.txt", longest,
                                        longest, "last.txt"}));
    EXPECT_TRUE(readList(dir, "").empty());
}

TEST(UninstallList, EntriesThatStayInTheFolder) {
    const struct {
        const char* entry;
        bool inside;
    } cases[] = {
        {"Kivora.exe", true},
        {"Formats\\7z.dll", true},
        {"Formats/7z.dll", true},
        {".\\Kivora.exe", true},
        {"name..with.dots.txt", true},
        {"...hidden", true},
        {"Formats\\...", false}, // Windows reads "..." as ".."
        {"..\\outside.txt", false},
        {"Formats\\..\\..\\outside.txt", false},
        {"Formats\\..", false},
        {"..", false},
        {".. \\outside.txt", false},
        {"../outside.txt", false},
        {"\\Windows\\win.ini", false},
        {"/etc/passwd", false},
        {"\\\\server\\share\\file", false},
        {"C:\\Windows\\win.ini", false},
        {"C:win.ini", false},
        {"Kivora.exe:stream", false},
        {"", false},
        // Devices, whatever the case, extension or folder.
        {"CON", false},
        {"con", false},
        {"nul.txt", false},
        {"Aux.tar.gz", false},
        {"PRN .log", false},
        {"COM1", false},
        {"com9.dll", false},
        {"LPT1", false},
        {"Formats\\lpt9.dll", false},
        {"CON\\a.dll", false},
        {"CONSOLE.txt", true},
        {"xcon", true},
        {"COM10", true},
        {"COM0", true},
        {"LPT", true},
        {"Formats\\nul_text.txt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryStaysInFolder(c.entry), c.inside) << c.entry;
}

// The folder itself is never among the steps: it may be reached through a link.
TEST(UninstallList, StepsBelowTheFolder) {
    using Steps = std::vector<std::string>;
    const struct {
        std::string name;
        Steps steps;
    } cases[] = {
        {"C:\\Link\\Kivora.exe", {"C:\\Link\\Kivora.exe"}},
        {"C:\\Link\\Formats\\Deep\\b.dll",
         {"C:\\Link\\Formats", "C:\\Link\\Formats\\Deep", "C:\\Link\\Formats\\Deep\\b.dll"}},
        {"C:\\Link\\Formats/a.dll", {"C:\\Link\\Formats", "C:\\Link\\Formats/a.dll"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepsBelowFolder(c.name, "C:\\Link\\"), c.steps) << c.name;
}

// The real file system of a temporary folder, with files that refuse deletion (as if held
// open), moves and delayed deletions that can be refused, and the restart schedule kept.
class FolderFiles : public UninstallFiles {
public:
    std::set<std::string> undeletable;
    bool movesRefused = false;
    bool restartRefused = false;
    std::vector<std::string> scheduled;
    std::vector<std::string> deletions;

    bool exists(const std::string& name) override { return fs::exists(name); }
    bool isFolder(const std::string& name) override { return fs::is_directory(name); }
    void clearAttributes(const std::string&) override {}
    bool removeEmptyFolder(const std::string& name) override {
        std::error_code error;
        const bool removed = fs::is_empty(name, error) && fs::remove(name, error);
        if (removed)
            deletions.push_back(name);
        return removed;
    }
    bool deleteFile(const std::string& name) override {
        std::error_code error;
        if (undeletable.contains(name) || !fs::remove(name, error))
            return false;
        deletions.push_back(name);
        return true;
    }
    bool moveFile(const std::string& from, const std::string& to) override {
        std::error_code error;
        if (movesRefused)
            return false;
        fs::rename(from, to, error);
        return !error;
    }
    bool deleteAtRestart(const std::string& name) override {
        if (restartRefused)
            return false;
        scheduled.push_back(name);
        return true;
    }
    bool staysInside(const std::string& name, const std::string& base) override {
        return fs::weakly_canonical(name).string().starts_with(fs::canonical(base).string());
    }
};

class UninstallPasses : public ::testing::Test {
protected:
    void SetUp() override { folder(""); }
    void file(const std::string& name) const { std::ofstream(base() + name) << name; }
    void folder(const std::string& name) const { fs::create_directories(base() + name); }
    std::string base() const { return (dir.path() / "Kivora").string() + "/"; }

    DeletionReport run(const std::vector<std::string>& entries) {
        return runDeletionPasses(entries, base(), "uninstall.exe", files);
    }

    TempDir dir;
    FolderFiles files;
};

TEST_F(UninstallPasses, FolderBeforeItsFilesTakesThreePasses) {
    folder("Formats/Deep");
    file("Formats/a.dll");
    file("Formats/Deep/b.dll");
    file("Kivora.exe");
    const DeletionReport report = run({"Formats", "Formats/Deep", "Formats/a.dll",
                                       "Formats/Deep/b.dll", "Kivora.exe", "missing.txt"});
    EXPECT_EQ(report.passes, 4);
    EXPECT_FALSE(report.restartNeeded);
    EXPECT_TRUE(report.skippedEntries.empty());
    EXPECT_EQ(files.deletions,
              (std::vector<std::string>{base() + "Formats/a.dll", base() + "Formats/Deep/b.dll",
                                        base() + "Kivora.exe", base() + "Formats/Deep",
                                        base() + "Formats"}));
    EXPECT_FALSE(fs::exists(base() + "Formats"));
}

TEST_F(UninstallPasses, LockedFileMovesToTheFirstFreeNameAndIsScheduledOnce) {
    file("a.dll");
    file("a.dll.0.tmp");
    file("b.dll");
    files.undeletable = {base() + "a.dll"};
    const DeletionReport report = run({"b.dll", "a.dll"});
    EXPECT_TRUE(fs::exists(base() + "a.dll.1.tmp"));
    EXPECT_FALSE(fs::exists(base() + "a.dll"));
    EXPECT_TRUE(report.restartNeeded);
    EXPECT_EQ(files.scheduled, std::vector<std::string>{base() + "a.dll.1.tmp"});
    EXPECT_TRUE(report.leftFiles.empty());
}

TEST_F(UninstallPasses, FileThatCannotMoveIsScheduledUnderItsOwnName) {
    file("a.dll");
    file("c.dll");
    files.undeletable = {base() + "a.dll"};
    files.movesRefused = true;
    const DeletionReport report = run({"a.dll", "c.dll"});
    EXPECT_EQ(report.passes, 2);
    EXPECT_EQ(files.scheduled, std::vector<std::string>{base() + "a.dll"});
    EXPECT_TRUE(report.restartNeeded);
}

TEST_F(UninstallPasses, RefusedDelayedDeletionIsReported) {
    file("a.dll");
    files.undeletable = {base() + "a.dll"};
    files.restartRefused = true;
    const DeletionReport report = run({"a.dll"});
    EXPECT_FALSE(report.restartNeeded);
    EXPECT_EQ(report.leftFiles, std::vector<std::string>{base() + "a.dll.0.tmp"});
}

TEST_F(UninstallPasses, UtilityAndListAreLeftForTheBatchFile) {
    file("UNINSTALL.EXE");
    file("uninstall.lst");
    files.undeletable = {base() + "UNINSTALL.EXE", base() + "uninstall.lst"};
    const DeletionReport report = run({"UNINSTALL.EXE", "uninstall.lst"});
    EXPECT_TRUE(files.scheduled.empty());
    EXPECT_FALSE(report.restartNeeded);
    EXPECT_TRUE(fs::exists(base() + "UNINSTALL.EXE"));
}

TEST_F(UninstallPasses, EntriesOutsideTheFolderAreNeverTouched) {
    std::ofstream(dir.path() / "outside.txt") << "keep";
    fs::create_directories(dir.path() / "elsewhere");
    std::ofstream(dir.path() / "elsewhere" / "victim.txt") << "keep";
    fs::create_directory_symlink(dir.path() / "elsewhere", base() + "link");
    file("inside.txt");
    const DeletionReport report =
        run({"../outside.txt", "link/victim.txt", "/tmp/x", "inside.txt"});
    EXPECT_EQ(report.skippedEntries,
              (std::vector<std::string>{"../outside.txt", "link/victim.txt", "/tmp/x"}));
    EXPECT_TRUE(fs::exists(dir.path() / "outside.txt"));
    EXPECT_TRUE(fs::exists(dir.path() / "elsewhere" / "victim.txt"));
    EXPECT_FALSE(fs::exists(base() + "inside.txt"));
}

} // namespace

} // namespace uninstall
