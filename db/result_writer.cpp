#include "db/result_writer.h"

#include "db/db_error.h"
#include "db/results_database.h"
#include "db/row_updates.h"

#include <algorithm>

namespace inspline {

namespace {

ResultWriter* installedWriter = nullptr;
std::string followedPlate;
std::optional<DbRow> followedRow;

std::optional<DbRow> followedRowOf(const std::string& plate) {
    return plate == followedPlate ? followedRow : std::nullopt;
}

} // namespace

ResultWriter::ResultWriter(ResultsJournal& journal, StatementRunner& runner, ResultNotices& notices)
    : journal_(journal), runner_(runner), notices_(notices), outage_(!journal.empty()) {}

void ResultWriter::write(const std::string& statement, StatementReplay replay) {
    if (!journal_.empty()) {
        journal_.append(statement, replay);
        return;
    }
    if (replay == StatementReplay::onceOnly) {
        journal_.append(statement, replay);
        this->replay(replayBatch);
        return;
    }
    try {
        runner_.run(statement);
    } catch (const DbError& e) {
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

void ResultWriter::retry() {
    if (journal_.empty()) {
        return;
    }
    if (skippedRetries_ < retriesToSkip_) {
        ++skippedRetries_;
        return;
    }
    skippedRetries_ = 0;
    replay(replayBatch);
}

void ResultWriter::writeAll() {
    if (!journal_.empty()) {
        replay(journal_.pending().size());
    }
}

// A statement refused or in doubt is moved aside or told, so that it does not hold up the
// ones behind it.
void ResultWriter::replay(std::size_t limit) {
    try {
        runner_.reconnect();
        journal_.replay(
            [this](const std::string& statement) {
                try {
                    runner_.run(statement);
                    ++written_;
                } catch (const DbError& e) {
                    if (e.passing()) {
                        throw;
                    }
                    refuse(statement, e.message());
                }
            },
            [this](const std::string& statement) { notices_.resultInDoubt(statement); }, limit);
    } catch (const DbError& e) {
        if (!e.passing()) {
            throw;
        }
        retriesToSkip_ = std::min(retriesToSkip_ + 1, maxSkippedRetries);
        away(e.message());
        return;
    }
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
    reopenResultsDatabase();
}

void ResultsDatabaseRunner::run(const std::string& statement) {
    runResultUpdate(statement);
}

void setResultWriter(ResultWriter* writer) {
    installedWriter = writer;
}

void writeKeptResults(const std::string& notice) {
    if (installedWriter == nullptr || !installedWriter->keeping()) {
        return;
    }
    installedWriter->writeAll();
    if (installedWriter->keeping()) {
        throw DbError(DbErrorKind::connectionLost, notice);
    }
}

void followVehicleRow(const std::string& plate, std::optional<DbRow> row) {
    followedPlate = plate;
    followedRow = std::move(row);
}

std::optional<DbRow> vehicleRow(const std::string& plate) {
    if (installedWriter != nullptr && installedWriter->keeping()) {
        return followedRowOf(plate);
    }
    try {
        return findRow("workdata", "RegisterNumber", plate);
    } catch (const DbError& e) {
        if (!e.passing()) {
            throw;
        }
        return followedRowOf(plate);
    }
}

void runResultStatement(const std::string& statement) {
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
