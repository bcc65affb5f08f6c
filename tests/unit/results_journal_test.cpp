/*
 * Tests the journal that keeps update statements on disk until a replay has run them. Statements
 * are appended, then a new journal on the same folder reads them back as at a restart. Replay
 * hands each statement to a run callback, or, for once-only statements that may already have
 * committed, to an in-doubt callback. The tests damage the file by cutting it, flipping bytes or
 * inserting stray bytes, then check what is kept, what is cut off and when the damaged file is
 * copied aside. Further tests check that torn bytes that cannot be cut block later appends, and
 * that a second journal on a folder in use is refused.
 */
#include "db/results_journal.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace inspline {
namespace {

using Texts = std::vector<std::string>;

// Statements as the stations write them: several lines of one text, quotes and ';'.
const Texts statements{
    "update workdata set \"AxleWeight1\" = 812 where \"RegisterNumber\" = 'O''BRIEN';",
    "update workdata set \"BFLSerialAx1\"='1 2\n3 4' where \"RegisterNumber\"='A';"
    " update workdata set \"BFRSerialAx1\"='5 6' where \"RegisterNumber\"='A';",
    "update wastebook set \"SideSlip1\"=-2.5 where \"TestDateTime\" = '2026-12-12 15:30:45';",
};

// Whatever runs is recorded; the statement named crashes the process right after it ran,
// before the journal could mark it done.
struct Crash {};

// Collects, in call order, what replay passed to its run callback and what it passed to its
// in-doubt callback.
struct Replayed {
    Texts ran;
    Texts inDoubt;
};

// Runs one replay and records every statement it hands over. When crashAfter is met, the run
// callback throws Crash after recording it, and the catch swallows the Crash, so the caller still
// gets what ran up to and including that statement.
Replayed replayAll(ResultsJournal& journal, const std::string& crashAfter = {}) {
    Replayed replayed;
    try {
        journal.replay(
            [&](const std::string& s) {
                replayed.ran.push_back(s);
                // The statement is recorded before the throw, as in a crash that comes after it
                // ran but before the journal marked it done.
                if (s == crashAfter) {
                    throw Crash{};
                }
            },
            [&](const std::string& s) { replayed.inDoubt.push_back(s); });
    } catch (const Crash&) {
    }
    return replayed;
}

// Lists the texts of the entries the journal still holds, in the order pending() gives them.
Texts pendingTexts(const ResultsJournal& journal) {
    Texts texts;
    for (const auto& entry : journal.pending()) {
        texts.push_back(entry.statement);
    }
    return texts;
}

// Each test gets its own temporary folder. appendAll writes every sample statement through a
// journal that is destroyed on return, so a test's own journal reads them from the file as after a
// restart.
class ResultsJournalTest : public ::testing::Test {
protected:
    void appendAll(StatementReplay replay = StatementReplay::idempotent) {
        ResultsJournal journal(dir.path());
        for (const std::string& s : statements) {
            journal.append(s, replay);
        }
    }

    TempDir dir;
};

TEST_F(ResultsJournalTest, KeptStatementsRunInTheirOrderOnceAndTheEmptiedJournalIsDeleted) {
    appendAll();
    ResultsJournal journal(dir.path());
    // The order of appending is kept exactly, including the record whose text spans several lines
    // and holds two statements.
    EXPECT_EQ(pendingTexts(journal), statements);
    EXPECT_EQ(replayAll(journal).ran, statements);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(std::filesystem::exists(journal.path()));
    // After a full replay the journal is empty and its file is gone, so a second replay runs
    // nothing: each statement runs once.
    EXPECT_TRUE(replayAll(journal).ran.empty());
}

TEST_F(ResultsJournalTest, AReplayThatFailsLeavesItsStatementAndTheLaterOnesPendingInOrder) {
    appendAll();
    ResultsJournal journal(dir.path());
    // Statement 0 runs and statement 1 throws. The exception leaves replay, and only statement 0
    // counts as done.
    EXPECT_THROW(journal.replay(
                     [&](const std::string& s) {
                         if (s == statements[1]) {
                             throw std::runtime_error("connection lost");
                         }
                     },
                     [](const std::string&) {}),
                 std::runtime_error);
    // A statement appended after the failure goes behind those still pending, so the next replay
    // runs statements 1 and 2 before it.
    journal.append("update workdata set \"RepeatTimes\"=2;", StatementReplay::idempotent);
    EXPECT_EQ(replayAll(journal).ran,
              (Texts{statements[1], statements[2], "update workdata set \"RepeatTimes\"=2;"}));
}

// The crash comes after the statement ran and before its done mark reached the disk; the
// journal is then read again as at the next start.
TEST_F(ResultsJournalTest, ACrashBetweenRunAndDoneMarkRunsOnlyTheUnmarkedStatementsAgain) {
    struct Case {
        StatementReplay replay;
        std::size_t crashAfter;
        Replayed afterRestart;
    };
    // Each case names the statement after which the crash comes and what the second opening must
    // do. Idempotent statements run again from the crashed one on: a crash after statement 1 gives
    // statements 1 and 2. A once-only statement is instead passed to the in-doubt callback: a
    // crash after statement 0 reports it as in doubt and runs statements 1 and 2.
    const std::vector<Case> cases{
        {StatementReplay::idempotent, 0, {statements, {}}},
        {StatementReplay::idempotent, 1, {{statements[1], statements[2]}, {}}},
        {StatementReplay::idempotent, 2, {{statements[2]}, {}}},
        // Once only: the statement that may have committed is never run twice.
        {StatementReplay::onceOnly, 0, {{statements[1], statements[2]}, {statements[0]}}},
        {StatementReplay::onceOnly, 2, {{}, {statements[2]}}},
    };
    for (const Case& c : cases) {
        // Starts each case with no journal file, so records left from the previous case cannot
        // carry over.
        std::filesystem::remove(dir.path() / "results.journal");
        appendAll(c.replay);
        {
            ResultsJournal journal(dir.path());
            // The first opening runs statements 0 through crashAfter and then stops at the Crash,
            // e.g. three statements when crashAfter is 2.
            const Texts ran = replayAll(journal, statements[c.crashAfter]).ran;
            EXPECT_EQ(ran, Texts(statements.begin(), statements.begin() + c.crashAfter + 1));
        }
        {
            ResultsJournal journal(dir.path());
            const Replayed replayed = replayAll(journal);
            EXPECT_EQ(replayed.ran, c.afterRestart.ran) << c.crashAfter;
            EXPECT_EQ(replayed.inDoubt, c.afterRestart.inDoubt) << c.crashAfter;
        }
        // The second replay always runs to its end, so the journal reads back empty before the
        // next case.
        EXPECT_TRUE(ResultsJournal(dir.path()).empty());
    }
}

// A power loss while the last record was written leaves it cut short or with bytes that do not
// check out; it is cut off and never run, and what is kept after it runs in order.
TEST_F(ResultsJournalTest, ATornLastRecordIsCutOffAndNeverRun) {
    const auto file = dir.path() / "results.journal";
    struct Case {
        const char* damage;
        std::function<void()> tear;
    };
    // whole is the file size after two records and torn the size after the third, so each tear
    // below hits only the third record, which lies between the two offsets.
    std::uintmax_t whole = 0;
    std::uintmax_t torn = 0;
    // Toggles one bit of the byte at the given offset in place; the file keeps its size.
    const auto flipByte = [&](std::uintmax_t at) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(at));
        const char c = static_cast<char>(f.get());
        f.seekp(static_cast<std::streamoff>(at));
        f.put(static_cast<char>(c ^ 0x20));
    };
    // The offsets count from whole, the start of the third record, or from torn, its end. For
    // example, whole + 5 keeps only a few bytes of it, and torn - 1 drops just its final line
    // feed.
    const std::vector<Case> cases{
        {"in its first line", [&] { std::filesystem::resize_file(file, whole + 5); }},
        {"in its text", [&] { std::filesystem::resize_file(file, torn - 10); }},
        {"its last line feed", [&] { std::filesystem::resize_file(file, torn - 1); }},
        {"a byte of its text", [&] { flipByte(torn - 12); }},
        {"a digit of its checksum", [&] { flipByte(whole + 15); }},
        {"a first line of noise",
         [&] {
             // The third record is replaced by bytes of the same general shape that must not be
             // taken as a record.
             std::filesystem::resize_file(file, whole);
             std::ofstream(file, std::ios::app | std::ios::binary) << "S 3 4 0000\nabcd\n";
         }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        {
            ResultsJournal journal(dir.path());
            journal.append(statements[0], StatementReplay::idempotent);
            journal.append(statements[1], StatementReplay::idempotent);
            whole = std::filesystem::file_size(file);
            journal.append(statements[2], StatementReplay::idempotent);
            torn = std::filesystem::file_size(file);
        }
        c.tear();
        ResultsJournal journal(dir.path());
        // Whatever the damage, only the first two statements survive.
        EXPECT_EQ(pendingTexts(journal), (Texts{statements[0], statements[1]})) << c.damage;
        // The file is cut back to exactly the two whole records, so a later append cannot land
        // behind damaged bytes.
        EXPECT_EQ(std::filesystem::file_size(file), whole) << c.damage;
        journal.append("update workdata set \"RepeatTimes\"=2;", StatementReplay::idempotent);
        // The new statement follows straight on the kept records and replays after them.
        EXPECT_EQ(replayAll(journal).ran,
                  (Texts{statements[0], statements[1], "update workdata set \"RepeatTimes\"=2;"}))
            << c.damage;
    }
}

// Reads the whole file as raw bytes, so it can be damaged in memory and compared with a copy.
std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Finds the files in the folder whose names start with the damaged-copy prefix.
std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> copies;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.path().filename().string().starts_with("results.journal.damaged-")) {
            copies.push_back(item.path());
        }
    }
    return copies;
}

// Damage anywhere but a torn end loses only the records it hit: the whole file is copied
// aside first, and the journal is written again with every record that checks out.
TEST_F(ResultsJournalTest, ADamagedRecordLosesOnlyItselfAndTheWholeFileIsCopiedAside) {
    const auto file = dir.path() / "results.journal";
    struct Case {
        const char* damage;
        std::vector<std::size_t> flipped; // records with a changed byte in their text
        std::size_t tornAfter;            // records followed by a torn one cut short
        Texts kept;
        bool copied;
    };
    // A flip three bytes before a record's end keeps the record at full length but makes it fail
    // its check, so it is dropped alone and its neighbours are kept. Torn bytes inserted after
    // record tornAfter - 1 are a torn end only when nothing follows them (tornAfter 3): no copy is
    // made then. In the middle they count as damage, and the file is copied aside.
    const std::vector<Case> cases{
        {"the first record", {0}, 0, {statements[1], statements[2]}, true},
        {"the middle record", {1}, 0, {statements[0], statements[2]}, true},
        {"the last record, whole", {2}, 0, {statements[0], statements[1]}, true},
        {"the first and the last", {0, 2}, 0, {statements[1]}, true},
        {"every record", {0, 1, 2}, 0, {}, true},
        // What a failed cut left: torn bytes, then the records written after them.
        {"torn bytes in the middle", {}, 1, {statements[0], statements[1], statements[2]}, true},
        {"torn bytes at the end", {}, 3, statements, false},
    };
    // Bytes that begin like a record but do not make a whole one.
    const std::string torn = "S 9 40 1234abcd\nupdate workdata set";
    for (const Case& c : cases) {
        // Clearing the whole folder removes damaged copies from earlier cases, which the count of
        // copies would otherwise include.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        std::vector<std::uintmax_t> ends;
        {
            ResultsJournal journal(dir.path());
            for (std::size_t i = 0; i < statements.size(); ++i) {
                journal.append(statements[i], StatementReplay::idempotent);
                ends.push_back(std::filesystem::file_size(file));
            }
        }
        std::string bytes = bytesOf(file);
        for (const std::size_t record : c.flipped) {
            // ends[record] - 3 lies inside that record's text, just before its end.
            bytes[ends[record] - 3] ^= 0x20;
        }
        if (c.tornAfter > 0) {
            // ends[tornAfter - 1] is the end of record tornAfter - 1. With tornAfter 1, the torn
            // bytes go after the first record and before the second.
            bytes.insert(ends[c.tornAfter - 1], torn);
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        {
            ResultsJournal journal(dir.path());
            EXPECT_EQ(pendingTexts(journal), c.kept) << c.damage;
            const auto copies = damagedCopies(dir.path());
            ASSERT_EQ(copies.size(), c.copied ? 1u : 0u) << c.damage;
            EXPECT_EQ(journal.damagedCopy().empty(), !c.copied) << c.damage;
            if (c.copied) {
                EXPECT_EQ(journal.damagedCopy(), copies.front()) << c.damage;
                // The copy holds the file exactly as it was damaged, taken before the journal
                // wrote it again.
                EXPECT_EQ(bytesOf(copies.front()), bytes) << c.damage;
            }
            journal.append("update workdata set \"RepeatTimes\"=2;", StatementReplay::idempotent);
        }
        // A second opening finds the rewritten file intact: no copy is reported, and the kept
        // statements replay in order, followed by the appended one.
        ResultsJournal again(dir.path());
        EXPECT_TRUE(again.damagedCopy().empty()) << c.damage;
        Texts expected = c.kept;
        expected.push_back("update workdata set \"RepeatTimes\"=2;");
        EXPECT_EQ(replayAll(again).ran, expected) << c.damage;
    }
}

// A write that fails part way leaves torn bytes; when they cannot be cut at once, no record
// is appended behind them until they are.
TEST_F(ResultsJournalTest, NoRecordLandsBehindTornBytesThatCouldNotBeCut) {
    const auto file = dir.path() / "results.journal";
    // Sets or clears the append-only attribute with chattr and returns whether the command
    // succeeded. While the attribute is set, the file can grow but cannot be truncated, so the
    // journal cannot cut torn bytes.
    const auto appendOnly = [&](bool on) {
        return std::system(((on ? "chattr +a '" : "chattr -a '") + file.string() + "' 2>/dev/null")
                               .c_str()) == 0;
    };
    auto journal = std::make_unique<ResultsJournal>(dir.path());
    journal->append(statements[0], StatementReplay::idempotent);
    const std::uintmax_t whole = std::filesystem::file_size(file);
    if (!appendOnly(true)) {
        GTEST_SKIP() << "no chattr here to make the journal refuse a cut";
    }
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit before = limit;
    // Lets the file grow only ten bytes past the first record, so writing the second record stops
    // part way and leaves ten torn bytes.
    limit.rlim_cur = whole + 10;
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring the
    // signal makes the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(journal->append(statements[1], StatementReplay::idempotent), platform::Exception);
    // The old limit and handler come back before anything else is written.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    // The ten torn bytes stay, because the append-only attribute refused the cut.
    EXPECT_EQ(std::filesystem::file_size(file), whole + 10);
    // While the torn bytes remain, the next append is refused rather than written behind them.
    EXPECT_THROW(journal->append(statements[2], StatementReplay::idempotent), platform::Exception);
    EXPECT_EQ(std::filesystem::file_size(file), whole + 10);
    appendOnly(false);
    // Once a cut is allowed, the append succeeds. The failed statement 1 was never kept, so only
    // statements 0 and 2 are pending.
    journal->append(statements[2], StatementReplay::idempotent);
    EXPECT_EQ(pendingTexts(*journal), (Texts{statements[0], statements[2]}));
    // Destroying the journal lets the folder go, so it can be opened again below.
    journal.reset();
    // Read again, nothing in the file is damage.
    ResultsJournal again(dir.path());
    EXPECT_TRUE(again.damagedCopy().empty());
    EXPECT_EQ(pendingTexts(again), (Texts{statements[0], statements[2]}));
}

// One program keeps a folder's journal; a second is turned away until the first lets go, and
// a folder that takes no files is found out at once.
TEST_F(ResultsJournalTest, OneProgramAtATimeKeepsAFoldersJournal) {
    {
        ResultsJournal first(dir.path());
        first.append(statements[0], StatementReplay::idempotent);
        try {
            // While first lives, opening the same folder must throw JournalInUse, and its message
            // must name the folder.
            ResultsJournal second(dir.path());
            ADD_FAILURE() << "a second journal was opened";
        } catch (const JournalInUse& e) {
            EXPECT_NE(e.message().find(dir.path().string()), std::string::npos) << e.message();
        }
        // The refused second opening leaves first working: its later append is kept.
        first.append(statements[1], StatementReplay::idempotent);
    }
    ResultsJournal after(dir.path());
    EXPECT_EQ(pendingTexts(after), (Texts{statements[0], statements[1]}));
    // The last of the two records carries sequence 2.
    EXPECT_EQ(after.pending().back().sequence, 2u);
    const auto missing = dir.path() / "no such folder";
    // A folder that does not exist must raise a platform::Exception that names the path.
    // JournalInUse is caught first, so a wrong kind of error is reported as a failure.
    try {
        ResultsJournal nowhere(missing);
        ADD_FAILURE() << "a journal in a missing folder";
    } catch (const JournalInUse&) {
        ADD_FAILURE() << "a missing folder taken for one in use";
    } catch (const platform::Exception& e) {
        EXPECT_NE(e.message().find(missing.string()), std::string::npos) << e.message();
    }
}

} // namespace
} // namespace inspline
