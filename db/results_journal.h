#pragma once

#include "db/journal_lock.h"
#include "db/refused_results.h"
#include "platform/exception.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace inspline {

// Another program keeps its results in the same folder.
class JournalInUse : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// Whether a statement may run twice. `update ... set "Col"=value where ...` may: a second run
// stores the same values. An insert or `set "n"="n"+1` may not.
enum class StatementReplay { idempotent, onceOnly };

// The result statements the database could not take yet, kept in an append-only file
// `results.journal` in a folder until they have run, in order. Each record (an entry with its
// sequence number, a done mark, an attempt mark) carries a CRC-32 and is on the disk before
// the call that writes it returns. A journal whose entries are all done is deleted.
//
// A record cut short by a power loss is the last one; it is cut off when the journal is
// opened, never run. Any other record that does not check out is damage: reading goes on at
// the next record that checks out, the whole file is first copied aside
// (`results.journal.damaged-<time>`), and the journal is written again with the entries it
// could read. Records are never appended behind bytes that a failed write left torn.
//
// One program at a time keeps a folder's journal: it holds `results.journal.lock`.
//
// One thread may append while another replays: each call takes the journal's lock, and a
// replay lets go of it while a statement runs.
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

    // Takes the folder's lock and reads its journal, if there is one; throws JournalInUse when
    // another program holds the lock, platform::Exception when the folder takes no journal or
    // the journal cannot be read, copied or mended.
    explicit ResultsJournal(std::filesystem::path folder);
    ~ResultsJournal();
    ResultsJournal(const ResultsJournal&) = delete;
    ResultsJournal& operator=(const ResultsJournal&) = delete;

    // The entries not done yet, oldest first.
    std::deque<Entry> pending() const;
    bool empty() const;
    const std::filesystem::path& path() const { return path_; }
    // The copy of a damaged journal that the opening made, or empty.
    const std::filesystem::path& damagedCopy() const { return damagedCopy_; }

    // Keeps statement after the pending ones; throws platform::Exception when it cannot be
    // written to the disk.
    void append(const std::string& statement, StatementReplay replay);

    // Hands the pending entries in order to run, at most limit of them, each marked done once
    // run returned; the first that throws stops the replay and its exception goes on, that
    // entry still pending. Only one replay may run at a time.
    void replay(const std::function<void(const std::string&)>& run,
                const std::function<void(const std::string&)>& inDoubt,
                std::size_t limit = static_cast<std::size_t>(-1));

    // Moves statement, which the database refused, to the refused results; throws
    // platform::Exception when they cannot be written.
    void refuse(const std::string& statement, const std::string& message) const;
    const RefusedResults& refused() const { return refused_; }

private:
    void read();
    void rewrite();
    void open();
    void write(char kind, std::uint64_t sequence, const std::string& payload);
    void markDone();

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    JournalLock lock_;
    RefusedResults refused_;
    std::filesystem::path damagedCopy_;
    std::deque<Entry> pending_;
    std::uint64_t nextSequence_ = 1;
    // The file's size after its last whole record; the file may be longer only while it is
    // closed after a failed write, and is cut back before the next one.
    std::uint64_t size_ = 0;
    std::FILE* file_ = nullptr;
};

} // namespace inspline
