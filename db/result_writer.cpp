/*
 * Sends result statements straight to the database or into the journal, with a busy flag under
 * mutex_ so that one thread at a time writes or replays. A replay reconnects, runs a batch from
 * the journal, moves refused statements aside, and tracks the outage for notices. The free
 * functions keep the installed writer and a followed copy of the vehicle's workdata row. Each
 * result statement updates that copy, so judgements can read the row while results are kept.
 */
#include "db/result_writer.h"

#include "db/db_error.h"
#include "db/results_database.h"
#include "db/row_updates.h"
#include "db/test_seal.h"

#include <algorithm>
#include <utility>

namespace inspline {

namespace {

ResultWriter* installedWriter = nullptr;
std::string followedPlate;
std::optional<DbRow> followedRow;

std::optional<DbRow> followedRowOf(const std::string& plate) {
    // A row asked for under another plate gives nullopt, so a judgement never reads a different
    // vehicle's row.
    return plate == followedPlate ? followedRow : std::nullopt;
}

} // namespace

// A journal found non-empty at start counts as an outage, so resultsWritten is told once the
// journal is drained.
ResultWriter::ResultWriter(ResultsJournal& journal, StatementRunner& runner, ResultNotices& notices)
    : journal_(journal), runner_(runner), notices_(notices), outage_(!journal.empty()) {}

namespace {

// Runs its call on every way out of a scope, exceptions included, so busy_ is cleared whatever the
// replay or write throws.
template <typename Call> class AtExit {
public:
    explicit AtExit(Call call) : call_(std::move(call)) {}
    ~AtExit() { call_(); }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    Call call_;
};

} // namespace

bool ResultWriter::take(bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) {
        // With wait, this blocks until no thread holds the writer; without it, a held writer makes
        // take fail at once.
        released_.wait(lock, [this] { return !busy_; });
    } else if (busy_) {
        return false;
    }
    busy_ = true;
    return true;
}

void ResultWriter::release() {
    {
        const std::lock_guard lock(mutex_);
        busy_ = false;
    }
    released_.notify_all();
}

// While another thread replays, the statement goes behind the ones it replays.
void ResultWriter::write(const std::string& statement, StatementReplay replay) {
    if (!take(false)) {
        journal_.append(statement, replay);
        return;
    }
    const AtExit released([this] { release(); });
    // A non-empty journal means earlier statements are waiting, and running this one now would put
    // it ahead of them.
    if (!journal_.empty()) {
        journal_.append(statement, replay);
        return;
    }
    // The journal is empty here, so this replays just this statement; this-> is needed because the
    // parameter replay hides the member function.
    if (replay == StatementReplay::onceOnly) {
        journal_.append(statement, replay);
        this->replay(replayBatch, runner_);
        return;
    }
    try {
        runner_.run(statement);
    } catch (const DbError& e) {
        // A passing error keeps the statement in the journal and starts or continues the outage;
        // any other error means the database refused it.
        if (e.passing()) {
            journal_.append(statement, replay);
            away(e.message());
            return;
        }
        try {
            refuse(statement, e.message());
        } catch (const platform::Exception&) {
            // Kept until the refused results can take it; the retries tell why it waits.
            journal_.append(statement, replay);
        }
    }
}

// A retry that finds another under way, or a booking writing, leaves the journal to it.
void ResultWriter::retry(StatementRunner& runner) {
    // The journal is checked twice: before take, to skip the lock when there is nothing to do, and
    // after it, because another thread may have drained the journal meanwhile.
    if (journal_.empty() || !take(false)) {
        return;
    }
    const AtExit released([this] { release(); });
    if (journal_.empty()) {
        return;
    }
    // With retriesToSkip_ at 2, two calls return at once and the third replays; each failed replay
    // raises it by one, up to maxSkippedRetries.
    if (skippedRetries_ < retriesToSkip_) {
        ++skippedRetries_;
        return;
    }
    skippedRetries_ = 0;
    replay(replayBatch, runner);
}

void ResultWriter::writeAll() {
    take(true);
    const AtExit released([this] { release(); });
    if (!journal_.empty()) {
        // size_t(-1) is the largest size, so the whole journal is replayed.
        replay(static_cast<std::size_t>(-1), runner_);
    }
}

// A statement refused or in doubt is moved aside or told, so that it does not hold up the
// ones behind it. The caller has taken the writer.
void ResultWriter::replay(std::size_t limit, StatementRunner& runner) {
    try {
        runner.reconnect();
        journal_.replay(
            [this, &runner](const std::string& statement) {
                try {
                    runner.run(statement);
                    ++written_;
                } catch (const DbError& e) {
                    if (e.passing()) {
                        // A passing error leaves this handler and ends the batch in the outer one.
                        throw;
                    }
                    refuse(statement, e.message());
                }
            },
            [this](const std::string& statement) { notices_.resultInDoubt(statement); }, limit);
    } catch (const DbError& e) {
        // A non-passing DbError, such as one from reconnect, goes on to the caller; other
        // exceptions are not caught here.
        if (!e.passing()) {
            throw;
        }
        retriesToSkip_ = std::min(retriesToSkip_ + 1, maxSkippedRetries);
        away(e.message());
        return;
    }
    // A batch that ran resets the backoff. The outage, told_ and the count end only once the
    // journal is empty.
    retriesToSkip_ = 0;
    if (!journal_.empty()) {
        return;
    }
    if (outage_) {
        notices_.resultsWritten(written_);
    }
    outage_ = false;
    told_ = false;
    written_ = 0;
}

void ResultWriter::away(const std::string& message) {
    outage_ = true;
    // told_ keeps databaseAway to one call per outage; replay clears it when the journal empties.
    if (!told_) {
        told_ = true;
        notices_.databaseAway(message);
    }
}

void ResultWriter::refuse(const std::string& statement, const std::string& message) {
    journal_.refuse(statement, message);
    notices_.resultRefused(statement, message, journal_.refused().path().string());
}

void ResultsDatabaseRunner::reconnect() {
    if (own_ != nullptr) {
        reopenResultsDatabase(*own_);
    } else {
        reopenResultsDatabase();
    }
}

void ResultsDatabaseRunner::run(const std::string& statement) {
    if (own_ != nullptr) {
        runResultUpdate(*own_, statement);
    } else {
        runResultUpdate(statement);
    }
}

void setResultWriter(ResultWriter* writer) {
    installedWriter = writer;
}

void writeKeptResults(const std::string& notice) {
    if (installedWriter == nullptr || !installedWriter->keeping()) {
        return;
    }
    installedWriter->writeAll();
    // Statements still kept after writeAll mean the database is away, so the booking is stopped
    // with a connection-lost error.
    if (installedWriter->keeping()) {
        throw DbError(DbErrorKind::connectionLost, notice);
    }
}

void followVehicleRow(const std::string& plate, std::optional<DbRow> row) {
    followedPlate = plate;
    followedRow = std::move(row);
}

std::optional<DbRow> vehicleRow(const std::string& plate) {
    // While results are kept the stored row lacks them, so the followed copy is used instead.
    if (installedWriter != nullptr && installedWriter->keeping()) {
        return followedRowOf(plate);
    }
    try {
        return findRow("workdata", "RegisterNumber", plate);
    } catch (const DbError& e) {
        // Only a passing error falls back to the followed row; other errors go to the caller.
        if (!e.passing()) {
            throw;
        }
        return followedRowOf(plate);
    }
}

void sealTestResults(int line, const TestRowKey& row) {
    const std::string request = sealRequestText({line, row.plate, sqlDateTime(row.testTime)});
    if (installedWriter != nullptr) {
        // The seal goes through write with the default idempotent replay, so it lands behind any
        // results already kept.
        installedWriter->write(request);
    } else {
        runResultUpdate(request);
    }
}

void runResultStatement(const std::string& statement) {
    // The followed copy is updated first. When applyRowUpdates returns false, the copy is dropped
    // rather than left out of step, and vehicleRow then gives nullopt while results are kept.
    if (followedRow &&
        !applyRowUpdates(statement, "workdata", "RegisterNumber", followedPlate, *followedRow)) {
        followedRow.reset();
    }
    if (installedWriter != nullptr) {
        installedWriter->write(statement);
    } else {
        runStatement(statement);
    }
}

} // namespace inspline
