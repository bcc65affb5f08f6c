#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

namespace inspline {

// Whether a statement may run twice. `update ... set "Col"=value where ...` may: a second run
// stores the same values. An insert or `set "n"="n"+1` may not.
enum class StatementReplay { idempotent, onceOnly };

// The result statements the database could not take yet, kept in an append-only file
// `results.journal` in a folder until they have run, in order. Each record (an entry with its
// sequence number, a done mark, an attempt mark) carries a CRC-32 and is on the disk before
// the call that writes it returns; a record cut short by a power loss is the last one, and it
// is cut off when the journal is opened, never run. A journal whose entries are all done is
// deleted.
//
// A statement whose commit was made but not acknowledged is still pending, and runs again on
// replay. An idempotent one does no harm. A once-only entry is marked attempted before it is
// handed to run; one found attempted but not done may have committed, so it never runs again
// and is handed to inDoubt instead.
class ResultsJournal {
public:
    struct Entry {
        std::uint64_t sequence = 0;
        std::string statement;
        StatementReplay replay = StatementReplay::idempotent;
        bool attempted = false;
    };

    // Reads the journal of folder, if there is one; throws platform::Exception when it cannot
    // be read or cut.
    explicit ResultsJournal(std::filesystem::path folder);
    ~ResultsJournal();
    ResultsJournal(const ResultsJournal&) = delete;
    ResultsJournal& operator=(const ResultsJournal&) = delete;

    // The entries not done yet, oldest first.
    const std::deque<Entry>& pending() const { return pending_; }
    bool empty() const { return pending_.empty(); }
    const std::filesystem::path& path() const { return path_; }

    // Keeps statement after the pending ones; throws platform::Exception when it cannot be
    // written to the disk.
    void append(const std::string& statement, StatementReplay replay);

    // Hands the pending entries in order to run, each marked done once run returned; the
    // first that throws stops the replay and its exception goes on, that entry still pending.
    void replay(const std::function<void(const std::string&)>& run,
                const std::function<void(const std::string&)>& inDoubt);

private:
    void open();
    void write(char kind, std::uint64_t sequence, const std::string& payload);
    void markDone();

    std::filesystem::path path_;
    std::deque<Entry> pending_;
    std::uint64_t nextSequence_ = 1;
    // The file's size after its last whole record.
    std::uint64_t size_ = 0;
    std::FILE* file_ = nullptr;
};

} // namespace inspline
