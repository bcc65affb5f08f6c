#pragma once

#include "core/operator_notices.h"
#include "db/result_writer.h"
#include "db/results_journal.h"

#include <filesystem>
#include <string>

namespace inspline {

// The stations' results while the main window lives: written through a journal in the
// settings folder, so that none is lost while the database is away, and the operator's
// notices in the texts of control.ini's [database] section.
class KeptResults : private ResultNotices {
public:
    // Installs the writer; throws platform::Exception when the journal cannot be read.
    explicit KeptResults(const std::filesystem::path& folder);
    ~KeptResults() override;
    KeptResults(const KeptResults&) = delete;
    KeptResults& operator=(const KeptResults&) = delete;

    // Every few seconds: writes what is kept when the database is back, then shows the
    // notices. A notice waits for this, so that no box opens inside a station's step.
    void tick();
    // Whether results wait in the journal for the database.
    bool keeping() const { return writer_.keeping(); }

private:
    void databaseAway(const std::string& message) override;
    void resultsWritten(std::size_t count) override;
    void resultRefused(const std::string& statement, const std::string& message) override;
    void resultInDoubt(const std::string& statement) override;

    ResultsJournal journal_;
    ResultsDatabaseRunner runner_;
    ResultWriter writer_;
    OperatorNotices notices_{"results"};
};

} // namespace inspline
