/*
 * Keeps result statements in an append-only file of checksummed records until each has run, and
 * rebuilds the pending list from that file when opened. The constructor takes the folder's lock
 * and then calls read, which walks the records with recordAt, skips damage with nextRecordAfter,
 * and either mends the file through rewrite or cuts a torn end through open. append and replay
 * share pending_, nextSequence_, size_ and file_ under mutex_, and every record goes through
 * write, which makes it durable before the in-memory state changes. markDone deletes the file once
 * nothing is pending.
 */
#include "db/results_journal.h"

#include "db/crc32.h"
#include "db/file_sync.h"
#include "platform/exception.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace inspline {

namespace {

// The kinds of record: a statement that may run twice or once only, an attempt of a once-only
// one, and a statement done.
constexpr char idempotentRecord = 'S';
constexpr char onceOnlyRecord = 'O';
// An attempt or done record carries an empty payload and names its entry only by sequence number.
constexpr char attemptRecord = 'A';
constexpr char doneRecord = 'D';

// "K SEQUENCE LENGTH", the part of a record's first line that its checksum covers.
std::string recordHead(char kind, std::uint64_t sequence, std::size_t length) {
    // For kind 'S', sequence 7 and a 12-byte payload this gives "S 7 12".
    return std::string(1, kind) + ' ' + std::to_string(sequence) + ' ' + std::to_string(length);
}

// Eight lowercase hex digits, zero-padded: 0x1a2b becomes "00001a2b". recordAt accepts exactly
// eight digits, and the buffer holds those eight plus the terminator.
std::string checksumText(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

// "K SEQUENCE LENGTH CRC\nPAYLOAD\n"
std::string recordText(char kind, std::uint64_t sequence, const std::string& payload) {
    // The checksum covers the head, a newline and the payload, but not itself. Because the
    // payload's length is stated, the payload may hold newlines, and the final newline lets
    // recordAt check that length.
    const std::string head = recordHead(kind, sequence, payload.size());
    return head + ' ' + checksumText(crc32(head + '\n' + payload)) + '\n' + payload + '\n';
}

struct Record {
    char kind = 0;
    std::uint64_t sequence = 0;
    std::string payload;
    // The offset just past the record's final newline, where the next record starts.
    std::size_t end = 0;
};

// The whole text must be digits of the base; empty text, trailing characters and values that
// overflow Number give nullopt.
template <typename Number> std::optional<Number> number(std::string_view text, int base = 10) {
    Number value{};
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || at != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// What stands at an offset: a record that checks out, the start of one that the data end cuts
// short, or bytes that do not check out.
enum class Check { whole, cutShort, bad };

struct Found {
    Check check = Check::bad;
    Record record;
};

// cutShort means the data ends before the first line's newline, or before the payload and its
// newline. Rebuilding the head with recordHead and comparing it also rejects forms such as "S 07
// 3", which to_string would print as "S 7 3".
Found recordAt(std::string_view data, std::size_t offset) {
    const std::size_t lineEnd = data.find('\n', offset);
    if (lineEnd == std::string_view::npos) {
        return {Check::cutShort, {}};
    }
    const std::string_view line = data.substr(offset, lineEnd - offset);
    const std::size_t crcAt = line.rfind(' ');
    // The kind is one character followed by a blank, and the checksum follows the last blank on
    // the line.
    if (line.size() < 2 || line[1] != ' ' || crcAt == std::string_view::npos || crcAt < 2) {
        return {};
    }
    const std::string_view numbers = line.substr(2, crcAt - 2);
    const std::size_t blank = numbers.find(' ');
    if (blank == std::string_view::npos) {
        return {};
    }
    const auto sequence = number<std::uint64_t>(numbers.substr(0, blank));
    const auto length = number<std::size_t>(numbers.substr(blank + 1));
    const auto crc = number<std::uint32_t>(line.substr(crcAt + 1), 16);
    if (!sequence || !length || !crc || line.size() - crcAt - 1 != 8) {
        return {};
    }
    const std::size_t payloadAt = lineEnd + 1;
    // The payload must be followed by one more byte, its closing newline.
    if (data.size() - payloadAt < *length + 1) {
        return {Check::cutShort, {}};
    }
    if (data[payloadAt + *length] != '\n') {
        return {};
    }
    Record record{line[0], *sequence, std::string(data.substr(payloadAt, *length)),
                  payloadAt + *length + 1};
    if (recordHead(record.kind, record.sequence, *length) != line.substr(0, crcAt) ||
        crc32(std::string(line.substr(0, crcAt)) + '\n' + record.payload) != *crc) {
        return {};
    }
    return {Check::whole, std::move(record)};
}

// The first place after offset where a record checks out, or npos. Torn bytes need not end a
// line, so every place that could start a record is tried.
std::size_t nextRecordAfter(std::string_view data, std::size_t offset) {
    // A cheap test of the kind character and the following blank comes before the full check. The
    // condition at + 1 < size keeps data[at + 1] in range.
    for (std::size_t at = offset + 1; at + 1 < data.size(); ++at) {
        const char kind = data[at];
        const bool recordKind = kind == idempotentRecord || kind == onceOnlyRecord ||
                                kind == attemptRecord || kind == doneRecord;
        if (recordKind && data[at + 1] == ' ' && recordAt(data, at).check == Check::whole) {
            return at;
        }
    }
    return std::string_view::npos;
}

// Local time as yyyymmdd-hhmmss for the name of the damaged copy, or the raw time_t count when it
// cannot be formatted.
std::string copyTime() {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    const std::tm* local = std::localtime(&now);
    if (local == nullptr || std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local) == 0) {
        return std::to_string(now);
    }
    return text;
}

std::string systemText() {
    // errno must be read before any later call can change it.
    return std::strerror(errno);
}

} // namespace

ResultsJournal::ResultsJournal(std::filesystem::path folder)
    : path_(folder / "results.journal"), lock_(folder / "results.journal.lock"), refused_(folder) {
    // The lock is checked before read, so the file is never read or changed while another program
    // holds the folder.
    if (lock_.outcome() == JournalLock::Outcome::inUse) {
        throw JournalInUse("another program keeps its results in " + folder.string());
    }
    if (lock_.outcome() != JournalLock::Outcome::held) {
        throw platform::Exception("cannot keep results in " + folder.string() + ": " +
                                  lock_.reason());
    }
    read();
}

void ResultsJournal::read() {
    std::error_code error;
    if (!std::filesystem::exists(path_, error)) {
        if (error) {
            throw platform::Exception("cannot read the results journal " + path_.string() + ": " +
                                      error.message());
        }
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        throw platform::Exception("cannot read the results journal " + path_.string());
    }
    const std::string data = text.str();
    std::size_t offset = 0;
    bool damaged = false;
    // A half-written last record with nothing whole after it is a torn tail, not damage. Offset
    // stays at its start, so size_ ends there and open cuts it off. A bad record followed by a
    // whole one marks damage, and reading resumes at the whole one.
    while (offset < data.size()) {
        Found found = recordAt(data, offset);
        if (found.check != Check::whole) {
            const std::size_t next = nextRecordAfter(data, offset);
            if (next == std::string_view::npos) {
                damaged = damaged || found.check == Check::bad;
                break;
            }
            damaged = true;
            offset = next;
            continue;
        }
        const Record& record = found.record;
        offset = record.end;
        // Taken from every record, so a new entry never shares a number with a record still in the
        // file.
        nextSequence_ = std::max(nextSequence_, record.sequence + 1);
        // An attempt or done record whose sequence has no pending entry is ignored.
        const auto entry = std::find_if(pending_.begin(), pending_.end(), [&](const Entry& e) {
            return e.sequence == record.sequence;
        });
        if (record.kind == idempotentRecord || record.kind == onceOnlyRecord) {
            pending_.push_back({record.sequence, record.payload,
                                record.kind == onceOnlyRecord ? StatementReplay::onceOnly
                                                              : StatementReplay::idempotent});
        } else if (record.kind == attemptRecord && entry != pending_.end()) {
            entry->attempted = true;
        } else if (record.kind == doneRecord && entry != pending_.end()) {
            pending_.erase(entry);
        }
    }
    if (damaged) {
        // The copy is made before rewrite replaces the file, so the damaged bytes survive.
        // overwrite_existing covers a second damaged opening within the same second.
        const std::filesystem::path copy = path_.string() + ".damaged-" + copyTime();
        std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing,
                                   error);
        if (error) {
            throw platform::Exception("cannot copy the damaged results journal " + path_.string() +
                                      " aside: " + error.message());
        }
        damagedCopy_ = copy;
    }
    if (pending_.empty()) {
        // A failed delete leaves a journal with nothing pending, which the next open deletes.
        std::filesystem::remove(path_, error);
        return;
    }
    // Damage leads to a rewrite; a torn tail leads to open, which cuts the file back to offset; a
    // clean file is opened lazily by the first write.
    if (damaged) {
        rewrite();
    } else if (offset < data.size()) {
        size_ = offset;
        open();
    } else {
        size_ = data.size();
    }
}

// The pending entries into a new file that takes the journal's place whole or not at all.
void ResultsJournal::rewrite() {
    // Done records are dropped, and an attempted entry keeps its attempt mark under its old
    // sequence number. A leftover .new from an earlier failed mend is removed first, since the new
    // text is written through openAppendFile. The text is synced before rename puts it in place.
    std::string text;
    for (const Entry& entry : pending_) {
        text += recordText(entry.replay == StatementReplay::onceOnly ? onceOnlyRecord
                                                                     : idempotentRecord,
                           entry.sequence, entry.statement);
        if (entry.attempted) {
            text += recordText(attemptRecord, entry.sequence, {});
        }
    }
    const std::filesystem::path fresh = path_.string() + ".new";
    std::error_code error;
    std::filesystem::remove(fresh, error);
    std::FILE* file = openAppendFile(fresh);
    const bool written = file != nullptr &&
                         std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         syncFile(file);
    const std::string reason = systemText();
    if (file != nullptr) {
        std::fclose(file);
    }
    if (!written) {
        throw platform::Exception("cannot write the mended results journal " + fresh.string() +
                                  ": " + reason);
    }
    std::filesystem::rename(fresh, path_, error);
    if (error) {
        throw platform::Exception("cannot put the mended results journal in place of " +
                                  path_.string() + ": " + error.message());
    }
    // Setting size_ to the new file's length means open finds the sizes equal and cuts nothing.
    size_ = text.size();
    open();
}

ResultsJournal::~ResultsJournal() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

std::deque<ResultsJournal::Entry> ResultsJournal::pending() const {
    const std::lock_guard lock(mutex_);
    // Returns a copy, so the caller reads it without holding the lock.
    return pending_;
}

bool ResultsJournal::empty() const {
    const std::lock_guard lock(mutex_);
    return pending_.empty();
}

void ResultsJournal::refuse(const std::string& statement, const std::string& message) const {
    const std::lock_guard lock(mutex_);
    refused_.keep(statement, message);
}

void ResultsJournal::append(const std::string& statement, StatementReplay replay) {
    const std::lock_guard lock(mutex_);
    // If write throws, nothing is pushed and nextSequence_ stays the same, so the next append
    // reuses that number after the torn bytes are cut back.
    write(replay == StatementReplay::onceOnly ? onceOnlyRecord : idempotentRecord, nextSequence_,
          statement);
    pending_.push_back({nextSequence_, statement, replay});
    ++nextSequence_;
}

void ResultsJournal::replay(const std::function<void(const std::string&)>& run,
                            const std::function<void(const std::string&)>& inDoubt,
                            std::size_t limit) {
    // The front entry stays the same while the lock is let go: appends go to the back.
    std::unique_lock lock(mutex_);
    // handed counts entries given to inDoubt as well as those given to run.
    for (std::size_t handed = 0; handed < limit && !pending_.empty(); ++handed) {
        Entry& entry = pending_.front();
        const std::string statement = entry.statement;
        if (entry.replay == StatementReplay::onceOnly) {
            if (entry.attempted) {
                lock.unlock();
                inDoubt(statement);
                lock.lock();
                // If inDoubt throws, markDone is skipped and the entry stays pending.
                markDone();
                continue;
            }
            // The attempt mark is on the disk before run starts. If run throws or the program
            // dies, the entry stays pending and attempted, so the next replay hands it to inDoubt
            // rather than run.
            write(attemptRecord, entry.sequence, {});
            entry.attempted = true;
        }
        lock.unlock();
        run(statement);
        lock.lock();
        markDone();
    }
}

// Whatever a failed write left after the last whole record is cut off first, so that no
// record lands behind torn bytes; when that fails, nothing is appended.
void ResultsJournal::open() {
    std::error_code error;
    // The file is cut back whenever its length differs from size_, for example after a failed
    // write whose cut also failed.
    const bool exists = std::filesystem::exists(path_, error);
    const std::uint64_t size = exists ? std::filesystem::file_size(path_, error) : 0;
    if (error) {
        throw platform::Exception("cannot open the results journal " + path_.string() + ": " +
                                  error.message());
    }
    // A missing file, such as one that markDone deleted, starts at size zero.
    if (!exists) {
        size_ = 0;
    } else if (size != size_) {
        std::filesystem::resize_file(path_, size_, error);
        if (error) {
            throw platform::Exception("cannot cut the torn end off the results journal " +
                                      path_.string() + ": " + error.message());
        }
    }
    file_ = openAppendFile(path_);
    // The sync makes the cut durable before any new record is appended.
    if (file_ == nullptr || (size != size_ && !syncFile(file_))) {
        const std::string reason = systemText();
        if (file_ != nullptr) {
            std::fclose(file_);
            file_ = nullptr;
        }
        throw platform::Exception("cannot open the results journal " + path_.string() + ": " +
                                  reason);
    }
}

// A record that did not get onto the disk whole is cut off again, so that the records after
// it are not lost behind a torn one.
void ResultsJournal::write(char kind, std::uint64_t sequence, const std::string& payload) {
    // file_ is null after a failed write or after markDone emptied the journal; open then cuts any
    // torn bytes before appending.
    if (file_ == nullptr) {
        open();
    }
    const std::string record = recordText(kind, sequence, payload);
    if (std::fwrite(record.data(), 1, record.size(), file_) == record.size() && syncFile(file_)) {
        // size_ advances only for a record that was written and synced whole.
        size_ += record.size();
        return;
    }
    const std::string reason = systemText();
    std::fclose(file_);
    file_ = nullptr;
    std::error_code error;
    // If this cut fails, file_ stays null, so the next write goes through open, which compares
    // sizes again.
    std::filesystem::resize_file(path_, size_, error);
    throw platform::Exception(
        "cannot write the results journal " + path_.string() + ": " + reason +
        (error ? "; its torn end is cut before the next record: " + error.message() : ""));
}

void ResultsJournal::markDone() {
    // The done record is written before the entry is popped; if the write throws, the entry stays
    // first in line.
    write(doneRecord, pending_.front().sequence, {});
    pending_.pop_front();
    if (!pending_.empty()) {
        return;
    }
    std::fclose(file_);
    file_ = nullptr;
    // A failed delete leaves a journal with nothing pending, which the next open deletes.
    std::error_code error;
    // If the remove fails, size_ keeps the file's length, so a later write appends to that file
    // without cutting anything.
    if (std::filesystem::remove(path_, error)) {
        size_ = 0;
    }
}

} // namespace inspline
