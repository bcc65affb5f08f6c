/*
 * Tests the uninstaller's batch-file text, its list reader, its entry filter and its deletion
 * passes. The batch file deletes its run file and runs the utility with /wait. It then repeats
 * del, rd and a goto-done check five times, at :done runs the utility with /warning if it is still
 * there, and finally deletes itself. readUninstallList and entryStaysInFolder are checked against
 * tables. runDeletionPasses works on FolderFiles, a real temporary folder that confines every
 * operation to a base folder, can refuse deletions, moves and delayed deletions, and runs a hook
 * before each call so a link can be swapped in at any moment.
 */
#include "tests/unit/temp_dir.h"
#include "uninstall/batch_file.h"
#include "uninstall/deletion_passes.h"
#include "uninstall/uninstall_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace uninstall {

namespace {

namespace fs = std::filesystem;

// With the last argument true, the utility is called directly. Each of the five del blocks ends in
// a goto that skips the rest once the utility is gone, and the final deletion of the batch file
// has no line end.
TEST(UninstallBatchFile, WindowsNtText) {
    const std::string del = "del \"C:\\Kivora\\uninstall.exe\"\r\nrd \"C:\\Kivora\"\r\n"
                            "if not exist \"C:\\Kivora\\uninstall.exe\" goto done\r\n";
    EXPECT_EQ(batchFileText("C:\\Kivora\\uninstall.exe", "C:\\Kivora", "C:\\Temp\\U_0a.Bat",
                            "C:\\Temp\\U_0a.run", true),
              "del \"C:\\Temp\\U_0a.run\"\r\n\"C:\\Kivora\\uninstall.exe\" /wait\r\n" + del + del +
                  del + del + del +
                  ":done\r\nif exist \"C:\\Kivora\\uninstall.exe\" \"C:\\Kivora\\uninstall.exe\" "
                  "/warning\r\ndel \"C:\\Temp\\U_0a.Bat\"");
}

// With the last argument false, the same text runs the utility through start /wait, so the batch
// file still waits for it to finish.
TEST(UninstallBatchFile, OlderWindowsStartsTheUtilityAndWaits) {
    const std::string text =
        batchFileText("C:\\K\\u.exe", "C:\\K", "C:\\T\\b.bat", "C:\\T\\b.run", false);
    const std::string del =
        "del \"C:\\K\\u.exe\"\r\nrd \"C:\\K\"\r\nif not exist \"C:\\K\\u.exe\" goto done\r\n";
    EXPECT_EQ(text, "del \"C:\\T\\b.run\"\r\nstart /wait \"C:\\K\\u.exe\" /wait\r\n" + del + del +
                        del + del + del +
                        ":done\r\nif exist \"C:\\K\\u.exe\" \"C:\\K\\u.exe\" /warning\r\n"
                        "del \"C:\\T\\b.bat\"");
}

// A lone '%' would make the interpreter read C:\pct50\Kivora, another program's folder. '!'
// stays as it is: the interpreter runs with delayed expansion off.
TEST(UninstallBatchFile, PercentSignsAreDoubled) {
    // Every path is doubled in the same way, including the batch and run file names, so
    // "C:\pct50%" becomes "C:\pct50%%" and "%TEMP%" becomes "%%TEMP%%".
    const std::string text = batchFileText("C:\\pct50%\\Kivora!x\\u.exe", "C:\\pct50%\\Kivora!x",
                                           "C:\\%TEMP%\\b.bat", "C:\\%TEMP%\\b.run", true);
    const std::string utility = "\"C:\\pct50%%\\Kivora!x\\u.exe\"";
    const std::string del = "del " + utility + "\r\nrd \"C:\\pct50%%\\Kivora!x\"\r\nif not exist " +
                            utility + " goto done\r\n";
    EXPECT_EQ(text, "del \"C:\\%%TEMP%%\\b.run\"\r\n" + utility + " /wait\r\n" + del + del + del +
                        del + del + ":done\r\nif exist " + utility + " " + utility +
                        " /warning\r\ndel \"C:\\%%TEMP%%\\b.bat\"");
}

// Writes the bytes in binary mode so CR LF pairs reach the reader unchanged, then reads them back
// through a C file handle opened in binary.
std::vector<std::string> readList(const TempDir& dir, const std::string& bytes) {
    const fs::path path = dir.path() / "Uninstall.lst";
    std::ofstream(path, std::ios::binary) << bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    std::vector<std::string> entries = readUninstallList(file);
    std::fclose(file);
    return entries;
}

// Trace: trailing spaces, tabs and CR are stripped from "Kivora.exe  \t\r\n", while leading spaces
// in "  indented.txt" stay. Blank and whitespace-only lines give no entry. A line of exactly
// maxListLineLength is kept whole, but a longer one is cut to that length and its "tail.txt" is
// lost rather than read as an entry. A last line without a line end still counts, and an empty
// file gives no entries.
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

// Accepted: plain relative names, "." steps, and dots inside a name. Rejected: any step read as
// "..", including "..." and ".. ". Also rejected: names from the root, a share or a drive (with or
// without a separator), a ':' stream, and the empty name. Device names CON, PRN, AUX, NUL, COM1 to
// COM9 and LPT1 to LPT9 are rejected in any case, with any extension, trailing space or folder,
// and also with the two-byte endings shown. COM10, COM0, a bare LPT and names that only contain a
// device word are accepted.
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
        {"COM\xC2\xB9", false},
        {"Formats\\lpt\xC2\xB2.dll", false},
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

// The real file system of a temporary folder, kept to its base folder as the Windows layer
// keeps it: the check and the act of an operation happen together, the last step of a name is
// never followed. Files can refuse deletion (as if held open), moves and delayed deletions can
// be refused, and the restart schedule is kept. atCall runs at the start of every call, the
// moment a link may be swapped in.
class FolderFiles : public UninstallFiles {
public:
    explicit FolderFiles(std::string base) : base_(std::move(base)) {}

    // Full names (base plus entry) whose deleteFile fails while the file stays on disk, as a
    // held-open file would.
    std::set<std::string> undeletable;
    // Makes moveFile fail once its source has passed the folder check.
    bool movesRefused = false;
    // Makes deleteAtRestart fail once its name has passed the folder check.
    bool restartRefused = false;
    // Names accepted for deletion at restart, in call order; nothing on disk changes for them.
    std::vector<std::string> scheduled;
    // Names really removed by deleteFile or removeEmptyFolder, in call order, so tests can check
    // the order of the passes.
    std::vector<std::string> deletions;
    std::function<void(int)> atCall = [](int) {};
    // Counts calls across all four operations; one unhindered run's total gives the number of
    // moments to try.
    int calls = 0;

    // symlink_status looks at the name itself, so a link, even one to a folder, is reported as a
    // file and is deleted rather than entered. A name whose folder cannot be resolved is absent.
    FileKind kind(const std::string& name) override {
        atCall(++calls);
        const std::optional<bool> in = inside(name);
        if (!in)
            return FileKind::absent;
        if (!*in)
            return FileKind::outside;
        const fs::file_status status = fs::symlink_status(name);
        if (!fs::exists(status))
            return FileKind::absent;
        return fs::is_directory(status) ? FileKind::folder : FileKind::file;
    }
    // Refuses real folders. fs::remove takes a link away without touching its target.
    FileOutcome deleteFile(const std::string& name) override {
        atCall(++calls);
        if (const FileOutcome refused = check(name); refused != FileOutcome::done)
            return refused;
        std::error_code error;
        if (undeletable.contains(name) || fs::is_directory(fs::symlink_status(name)) ||
            !fs::remove(name, error))
            return FileOutcome::failed;
        deletions.push_back(name);
        return FileOutcome::done;
    }
    // Succeeds only for a real, empty folder; a link or a folder still holding anything fails.
    FileOutcome removeEmptyFolder(const std::string& name) override {
        atCall(++calls);
        if (const FileOutcome refused = check(name); refused != FileOutcome::done)
            return refused;
        std::error_code error;
        if (!fs::is_directory(fs::symlink_status(name)) || !fs::is_empty(name, error) ||
            !fs::remove(name, error))
            return FileOutcome::failed;
        deletions.push_back(name);
        return FileOutcome::done;
    }
    // The folder check runs before movesRefused, so a move out of the base folder reports outside
    // even when moves are refused.
    FileOutcome moveFile(const std::string& from, const std::string& to) override {
        atCall(++calls);
        if (const FileOutcome refused = check(from); refused != FileOutcome::done)
            return refused;
        std::error_code error;
        if (movesRefused)
            return FileOutcome::failed;
        fs::rename(from, to, error);
        return error ? FileOutcome::failed : FileOutcome::done;
    }
    FileOutcome deleteAtRestart(const std::string& name) override {
        atCall(++calls);
        if (const FileOutcome refused = check(name); refused != FileOutcome::done)
            return refused;
        if (restartRefused)
            return FileOutcome::failed;
        scheduled.push_back(name);
        return FileOutcome::done;
    }

private:
    // Whether the name's folder, links followed, lies in the base folder; nothing when it is
    // not there.
    std::optional<bool> inside(const std::string& name) const {
        std::error_code error;
        const fs::path folder = fs::canonical(fs::path(name).parent_path(), error);
        if (error)
            return std::nullopt;
        const std::string base = fs::canonical(base_).string() + "/";
        return (folder.string() + "/").starts_with(base);
    }
    // done here only means the operation may go on; the caller then decides the real outcome.
    FileOutcome check(const std::string& name) const {
        const std::optional<bool> in = inside(name);
        return !in ? FileOutcome::failed : *in ? FileOutcome::done : FileOutcome::outside;
    }

    std::string base_;
};

class UninstallPasses : public ::testing::Test {
protected:
    // Only the base folder exists at the start of each test.
    void SetUp() override { folder(""); }
    // Each file holds its own name, so every file is non-empty.
    void file(const std::string& name) const { std::ofstream(base() + name) << name; }
    void folder(const std::string& name) const { fs::create_directories(base() + name); }
    // Ends in '/', so entries and file names are appended to it directly.
    std::string base() const { return (dir.path() / "Kivora").string() + "/"; }

    DeletionReport run(const std::vector<std::string>& entries) {
        return runDeletionPasses(entries, base(), "uninstall.exe", files);
    }

    TempDir dir;
    // Declared after dir, because base() reads dir while this member is initialised.
    FolderFiles files{base()};
};

// A folder listed before its files cannot go while it holds them. Deletions show the files first
// in list order, then Deep, then Formats, and passes reaches 4. The missing entry is neither
// skipped nor reported.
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

// a.dll.0.tmp is taken, so the held file moves to a.dll.1.tmp, and only that name is scheduled,
// once. b.dll, listed first, goes normally.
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

// With moves refused, the held file is scheduled under its own name, and the run counts 2 passes.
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

// The move still happens, so the file left behind is reported under its .0.tmp name, and no
// restart is asked for.
TEST_F(UninstallPasses, RefusedDelayedDeletionIsReported) {
    file("a.dll");
    files.undeletable = {base() + "a.dll"};
    files.restartRefused = true;
    const DeletionReport report = run({"a.dll"});
    EXPECT_FALSE(report.restartNeeded);
    EXPECT_EQ(report.leftFiles, std::vector<std::string>{base() + "a.dll.0.tmp"});
}

// The utility, named here in a different case, and the list file are neither deleted, moved nor
// scheduled; they stay for the batch file.
TEST_F(UninstallPasses, UtilityAndListAreLeftForTheBatchFile) {
    file("UNINSTALL.EXE");
    file("uninstall.lst");
    files.undeletable = {base() + "UNINSTALL.EXE", base() + "uninstall.lst"};
    const DeletionReport report = run({"UNINSTALL.EXE", "uninstall.lst"});
    EXPECT_TRUE(files.scheduled.empty());
    EXPECT_FALSE(report.restartNeeded);
    EXPECT_TRUE(fs::exists(base() + "UNINSTALL.EXE"));
}

// A link in the folder is deleted itself, never what it leads to; one that leads to a place
// in the folder is ordinary.
TEST_F(UninstallPasses, EntriesOutsideTheFolderAreNeverTouched) {
    std::ofstream(dir.path() / "outside.txt") << "keep";
    fs::create_directories(dir.path() / "elsewhere");
    std::ofstream(dir.path() / "elsewhere" / "victim.txt") << "keep";
    fs::create_directory_symlink(dir.path() / "elsewhere", base() + "link");
    fs::create_directory_symlink(dir.path() / "elsewhere", base() + "listedLink");
    folder("real");
    file("real/inner.dll");
    fs::create_directory_symlink(base() + "real", base() + "alias");
    file("inside.txt");
    // Skipped: a name climbing out, a name through a link leading outside, an absolute name and a
    // device name. A listed link goes as itself, and a file reached through a link that stays in
    // the folder is deleted.
    const DeletionReport report = run({"../outside.txt", "link/victim.txt", "/tmp/x", "inside.txt",
                                       "listedLink", "alias/inner.dll", "Formats/COM\xC2\xB9"});
    EXPECT_EQ(report.skippedEntries, (std::vector<std::string>{"../outside.txt", "link/victim.txt",
                                                               "/tmp/x", "Formats/COM\xC2\xB9"}));
    EXPECT_TRUE(fs::exists(dir.path() / "outside.txt"));
    EXPECT_TRUE(fs::exists(dir.path() / "elsewhere" / "victim.txt"));
    EXPECT_FALSE(fs::exists(base() + "inside.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(base() + "listedLink")));
    EXPECT_FALSE(fs::exists(base() + "real/inner.dll"));
}

// Formats still holds mine.txt, which is not listed, so it stays and is reported, while the empty
// folder goes.
TEST_F(UninstallPasses, FoldersLeftWithOtherFilesAreReported) {
    folder("Formats");
    file("Formats/a.dll");
    file("Formats/mine.txt");
    folder("Empty");
    const DeletionReport report = run({"Formats", "Formats/a.dll", "Empty"});
    EXPECT_EQ(report.leftFolders, std::vector<std::string>{base() + "Formats"});
    EXPECT_FALSE(fs::exists(base() + "Empty"));
}

// At every moment of the passes, each listed folder in turn is swapped for a link to a folder
// outside that holds the same names: whatever the moment, nothing outside goes.
TEST_F(UninstallPasses, LinkSwappedInAtAnyMomentLeadsNowhere) {
    // Each outside file has the same relative name it would have under a swapped folder, so a
    // wrong deletion through the link would hit one of them.
    const std::vector<std::string> entries = {
        "Formats", "Formats/Deep", "Formats/a.dll", "Formats/Deep/b.dll", "held.dll", "Kivora.exe"};
    const fs::path outside = dir.path() / "outside";
    const std::vector<std::string> outsideFiles = {"a.dll", "Deep/b.dll", "held.dll", "Kivora.exe"};
    const auto layOut = [&] {
        fs::remove_all(base());
        fs::remove_all(outside);
        folder("Formats/Deep");
        file("Formats/a.dll");
        file("Formats/Deep/b.dll");
        file("held.dll");
        file("Kivora.exe");
        fs::create_directories(outside / "Deep");
        for (const std::string& name : outsideFiles)
            std::ofstream(outside / name) << "keep";
    };
    layOut();
    FolderFiles counting(base());
    runDeletionPasses(entries, base(), "uninstall.exe", counting);
    // Taken from a run with no held file and no swap, then used as the range of call numbers at
    // which to swap.
    const int moments = counting.calls;
    ASSERT_GT(moments, 10);
    for (const std::string swapped : {"Formats", "Formats/Deep"}) {
        for (int moment = 1; moment <= moments; ++moment) {
            layOut();
            FolderFiles swapping(base());
            swapping.undeletable = {base() + "held.dll"};
            swapping.atCall = [&](int call) {
                // A folder already gone has nothing left to swap.
                if (call != moment || !fs::is_directory(fs::symlink_status(base() + swapped)))
                    return;
                fs::remove_all(base() + swapped);
                // Formats is replaced by a link to outside and Formats/Deep by a link to
                // outside/Deep, so the names below each link match the listed entries.
                fs::create_directory_symlink(swapped == "Formats" ? outside : outside / "Deep",
                                             base() + swapped);
            };
            runDeletionPasses(entries, base(), "uninstall.exe", swapping);
            for (const std::string& name : outsideFiles)
                EXPECT_TRUE(fs::exists(outside / name))
                    << swapped << " at " << moment << ": " << name;
            // Only held.dll may be scheduled, under its own name or a moved .N.tmp name; nothing
            // reached through a link.
            for (const std::string& scheduled : swapping.scheduled)
                EXPECT_TRUE(scheduled.starts_with(base() + "held.dll")) << scheduled;
            // Kivora.exe is under no swapped folder, so it must go whatever the moment.
            EXPECT_FALSE(fs::exists(base() + "Kivora.exe"));
        }
    }
}

} // namespace

} // namespace uninstall
