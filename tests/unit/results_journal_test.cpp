#include "db/results_journal.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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

struct Replayed {
    Texts ran;
    Texts inDoubt;
};

Replayed replayAll(ResultsJournal& journal, const std::string& crashAfter = {}) {
    Replayed replayed;
    try {
        journal.replay(
            [&](const std::string& s) {
                replayed.ran.push_back(s);
                if (s == crashAfter) {
                    throw Crash{};
                }
            },
            [&](const std::string& s) { replayed.inDoubt.push_back(s); });
    } catch (const Crash&) {
    }
    return replayed;
}

Texts pendingTexts(const ResultsJournal& journal) {
    Texts texts;
    for (const auto& entry : journal.pending()) {
        texts.push_back(entry.statement);
    }
    return texts;
}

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
    EXPECT_EQ(pendingTexts(journal), statements);
    EXPECT_EQ(replayAll(journal).ran, statements);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(std::filesystem::exists(journal.path()));
    EXPECT_TRUE(replayAll(journal).ran.empty());
    EXPECT_TRUE(ResultsJournal(dir.path()).empty());
}

TEST_F(ResultsJournalTest, AReplayThatFailsLeavesItsStatementAndTheLaterOnesPendingInOrder) {
    appendAll();
    ResultsJournal journal(dir.path());
    EXPECT_THROW(journal.replay(
                     [&](const std::string& s) {
                         if (s == statements[1]) {
                             throw std::runtime_error("connection lost");
                         }
                     },
                     [](const std::string&) {}),
                 std::runtime_error);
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
    const std::vector<Case> cases{
        {StatementReplay::idempotent, 0, {statements, {}}},
        {StatementReplay::idempotent, 1, {{statements[1], statements[2]}, {}}},
        {StatementReplay::idempotent, 2, {{statements[2]}, {}}},
        // Once only: the statement that may have committed is never run twice.
        {StatementReplay::onceOnly, 0, {{statements[1], statements[2]}, {statements[0]}}},
        {StatementReplay::onceOnly, 2, {{}, {statements[2]}}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.path() / "results.journal");
        appendAll(c.replay);
        {
            ResultsJournal journal(dir.path());
            const Texts ran = replayAll(journal, statements[c.crashAfter]).ran;
            EXPECT_EQ(ran, Texts(statements.begin(), statements.begin() + c.crashAfter + 1));
        }
        ResultsJournal journal(dir.path());
        const Replayed replayed = replayAll(journal);
        EXPECT_EQ(replayed.ran, c.afterRestart.ran) << c.crashAfter;
        EXPECT_EQ(replayed.inDoubt, c.afterRestart.inDoubt) << c.crashAfter;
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
    std::uintmax_t whole = 0;
    std::uintmax_t torn = 0;
    const auto flipByte = [&](std::uintmax_t at) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(at));
        const char c = static_cast<char>(f.get());
        f.seekp(static_cast<std::streamoff>(at));
        f.put(static_cast<char>(c ^ 0x20));
    };
    const std::vector<Case> cases{
        {"in its first line", [&] { std::filesystem::resize_file(file, whole + 5); }},
        {"in its text", [&] { std::filesystem::resize_file(file, torn - 10); }},
        {"its last line feed", [&] { std::filesystem::resize_file(file, torn - 1); }},
        {"a byte of its text", [&] { flipByte(torn - 12); }},
        {"a digit of its checksum", [&] { flipByte(whole + 15); }},
        {"a first line of noise",
         [&] {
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
        EXPECT_EQ(pendingTexts(journal), (Texts{statements[0], statements[1]})) << c.damage;
        EXPECT_EQ(std::filesystem::file_size(file), whole) << c.damage;
        journal.append("update workdata set \"RepeatTimes\"=2;", StatementReplay::idempotent);
        EXPECT_EQ(replayAll(journal).ran,
                  (Texts{statements[0], statements[1], "update workdata set \"RepeatTimes\"=2;"}))
            << c.damage;
    }
}

} // namespace
} // namespace inspline
