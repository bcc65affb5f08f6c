#pragma once

#include "db/db_row.h"
#include "db/results_database.h"
#include "db/results_journal.h"
#include "db/station_results.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace inspline {

// Where the writer's statements go: the results database, or a stand-in.
class StatementRunner {
public:
    virtual ~StatementRunner() = default;
    // Closes the connection and opens it again; throws DbError.
    virtual void reconnect() = 0;
    // Throws DbError.
    virtual void run(const std::string& statement) = 0;
};

// What the operator is told about results that could not be written at once; called on the
// thread that writes or replays.
class ResultNotices {
public:
    virtual ~ResultNotices() = default;
    // Once per outage, with the driver's message: results are being kept.
    virtual void databaseAway(const std::string& message) = 0;
    // The kept results are written, count of them; the outage is over.
    virtual void resultsWritten(std::size_t count) = 0;
    // A statement the database refused, moved to the refused results at refusedFile.
    virtual void resultRefused(const std::string& statement, const std::string& message,
                               const std::string& refusedFile) = 0;
    // A once-only statement that may have been written before the connection broke; it is
    // not run again.
    virtual void resultInDoubt(const std::string& statement) = 0;
};

// Writes result statements so that none is lost: a statement that the database cannot take
// now (it is away or busy) is kept in the journal and the call returns; while the journal
// holds statements, new ones only go after them, so the database gets them all in order and
// a station's store never waits for a reconnect. The owner's retry reconnects and replays
// the journal a batch at a time, less often while the database stays away. A statement the
// database refuses, at once or from the journal, moves to the refused results and is told;
// nothing is dropped.
//
// The retry may run on a thread of its own with a runner of its own while the stations write:
// one thread at a time reconnects and replays, and a write meanwhile only goes into the
// journal.
class ResultWriter {
public:
    // Statements a retry replays at most, so that a long backlog does not hold the caller.
    static constexpr std::size_t replayBatch = 50;

    // runner is for the calls of the writing thread (write, writeAll, retry without one).
    ResultWriter(ResultsJournal& journal, StatementRunner& runner, ResultNotices& notices);

    // Once-only statements always pass through the journal, which guards them (see
    // ResultsJournal). Throws platform::Exception when the journal or the refused results
    // cannot be written.
    void write(const std::string& statement, StatementReplay replay = StatementReplay::idempotent);
    // For the owner to call every few seconds: after a failed replay it waits out a growing
    // number of calls (up to maxSkippedRetries), then reconnects and replays one batch, through
    // runner or the writer's own.
    void retry() { retry(runner_); }
    void retry(StatementRunner& runner);
    // Waits for a replay under way, then reconnects and replays the whole journal now.
    void writeAll();
    // Whether the journal still holds statements the database has not got.
    bool keeping() const { return !journal_.empty(); }

    static constexpr int maxSkippedRetries = 3;

private:
    void replay(std::size_t limit, StatementRunner& runner);
    // Whether this thread may use the database for results now; then it must call release.
    bool take(bool wait);
    void release();
    void away(const std::string& message);
    void refuse(const std::string& statement, const std::string& message);

    ResultsJournal& journal_;
    StatementRunner& runner_;
    ResultNotices& notices_;
    // Guards busy_, and is never held while the database is at work.
    std::mutex mutex_;
    std::condition_variable released_;
    // A thread has taken the writer to write or replay; what follows is that thread's.
    bool busy_ = false;
    // An outage is on from a lost connection, or a journal found at start, until the journal
    // is empty again.
    bool outage_ = false;
    bool told_ = false;
    std::size_t written_ = 0;
    int skippedRetries_ = 0;
    int retriesToSkip_ = 0;
};

// The results database as the writer's runner: the user-interface thread's connection, or,
// for another thread, a connection of its own.
class ResultsDatabaseRunner : public StatementRunner {
public:
    explicit ResultsDatabaseRunner(ResultsConnection* own = nullptr) : own_(own) {}
    void reconnect() override;
    void run(const std::string& statement) override;

private:
    ResultsConnection* own_;
};

// The writer the stations' results go through, set by the main window while it lives.
void setResultWriter(ResultWriter* writer);
// Writes through that writer; without one, runs the statement as runStatement does.
void runResultStatement(const std::string& statement);
// Seals the test of row on the line once its results are in the database: through the writer,
// behind the results it keeps, or at once; without a writer, on the user-interface thread's
// connection. For the end of a test, after its last result; a test sealed already is left as it
// is. Throws as the writer's write does.
void sealTestResults(int line, const TestRowKey& row);
// The vehicle's workdata row as the line has written it: the row the booking read, with each
// result statement of the test applied as it is written, kept or not.
void followVehicleRow(const std::string& plate, std::optional<DbRow> row);
// The vehicle's workdata row for a judgement: the stored one, or, while results are kept or
// the database cannot be reached, the followed one; nullopt when neither can be had.
std::optional<DbRow> vehicleRow(const std::string& plate);
// Before a booking: the kept results of earlier tests are written first, so that no booking
// reads or replaces a row they have yet to change. While some stay kept, throws DbError
// (connectionLost) with the notice text.
void writeKeptResults(const std::string& notice);

} // namespace inspline
