#pragma once

#include "db/db_row.h"
#include "db/results_journal.h"

#include <cstddef>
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

// What the operator is told about results that could not be written at once.
class ResultNotices {
public:
    virtual ~ResultNotices() = default;
    // Once per outage, with the driver's message: results are being kept.
    virtual void databaseAway(const std::string& message) = 0;
    // The kept results are written, count of them; the outage is over.
    virtual void resultsWritten(std::size_t count) = 0;
    // A kept statement that the database refused once it was back; it is dropped.
    virtual void resultRefused(const std::string& statement, const std::string& message) = 0;
    // A once-only statement that may have been written before the connection broke; it is
    // not run again.
    virtual void resultInDoubt(const std::string& statement) = 0;
};

// Writes result statements so that none is lost while the database is away: a statement that
// meets a lost connection is kept in the journal and the call returns; while the journal
// holds statements, new ones go after them, so the database gets them all in order. Each
// write and each retry reconnects and replays the journal, which a journal found at start
// gets too. A statement the database rejects at once throws DbError, as it always did; one it
// refuses from the journal is told to the notices.
class ResultWriter {
public:
    ResultWriter(ResultsJournal& journal, StatementRunner& runner, ResultNotices& notices);

    // Once-only statements always pass through the journal, which guards them (see
    // ResultsJournal).
    void write(const std::string& statement, StatementReplay replay = StatementReplay::idempotent);
    // For the owner to call every few seconds: reconnects and replays a journal that holds
    // statements.
    void retry();
    // Whether the journal still holds statements the database has not got.
    bool keeping() const { return !journal_.empty(); }

private:
    void replay();
    void away(const std::string& message);

    ResultsJournal& journal_;
    StatementRunner& runner_;
    ResultNotices& notices_;
    // An outage is on from a lost connection, or a journal found at start, until the journal
    // is empty again.
    bool outage_ = false;
    bool told_ = false;
    std::size_t written_ = 0;
};

// The results database as the writer's runner.
class ResultsDatabaseRunner : public StatementRunner {
public:
    void reconnect() override;
    void run(const std::string& statement) override;
};

// The writer the stations' results go through, set by the main window while it lives.
void setResultWriter(ResultWriter* writer);
// Writes through that writer; without one, runs the statement as runStatement does.
void runResultStatement(const std::string& statement);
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
