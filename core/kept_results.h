#pragma once

#include "core/operator_notices.h"
#include "db/replay_worker.h"
#include "db/result_writer.h"
#include "db/results_database.h"
#include "db/results_journal.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace inspline {

// The stations' results while the main window lives: written through a journal, so that none
// is lost while the database is away, and the operator's notices in the texts of control.ini's
// [database] section. Without a journal of its own no result would be safe: when the folder
// takes none, or another program keeps its results there, no writer is installed and tests are
// refused. Reconnecting and writing the kept results is the replay worker's, on a connection of
// its own, so that the user-interface thread never waits for the database while results are
// kept.
class KeptResults : private ResultNotices {
public:
    // Takes the journal of folder and installs the writer.
    explicit KeptResults(const std::filesystem::path& folder);
    ~KeptResults() override;
    KeptResults(const KeptResults&) = delete;
    KeptResults& operator=(const KeptResults&) = delete;

    // Every few seconds: wakes the worker, which writes what is kept when the database is
    // back, then shows the notices. A notice waits for this, so that no box opens inside a
    // station's step.
    void tick();
    // Whether results wait in the journal for the database.
    bool keeping() const { return writer_ && writer_->keeping(); }
    // Why no test may start, as the operator is told; empty when tests may start.
    const std::string& refusal() const { return refusal_; }

private:
    void databaseAway(const std::string& message) override;
    void resultsWritten(std::size_t count) override;
    void resultRefused(const std::string& statement, const std::string& message,
                       const std::string& refusedFile) override;
    void resultInDoubt(const std::string& statement) override;
    // From the thread that writes or replays.
    void tell(std::string notice);

    OperatorNotices notices_{"results"};
    // The notices of the writer's threads, until the next tick shows them.
    std::mutex toldMutex_;
    std::vector<std::string> told_;
    std::unique_ptr<ResultsJournal> journal_;
    ResultsDatabaseRunner runner_;
    std::unique_ptr<ResultWriter> writer_;
    ResultsConnection workerConnection_;
    ResultsDatabaseRunner workerRunner_{&workerConnection_};
    std::unique_ptr<ReplayWorker> worker_;
    std::string refusal_;
    // The last failure of the journal in a retry, told once.
    std::string failure_;
};

// The folder of the results journal: [database] journal, beside control.ini when relative,
// else the settings folder.
std::filesystem::path journalFolder();

} // namespace inspline
