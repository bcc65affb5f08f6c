/*
 * Opens the results journal of a folder. On success it builds the writer and its replay worker and
 * installs the writer globally; a failure to open becomes the refusal text instead. Notices from
 * the writer's threads queue through tell under a mutex, and tick moves them into the notice box
 * together with any new worker failure.
 */
#include "core/kept_results.h"

#include "config/control_settings.h"

namespace inspline {

KeptResults::KeptResults(const std::filesystem::path& folder) {
    try {
        journal_ = std::make_unique<ResultsJournal>(folder);
    } catch (const JournalInUse&) {
        refusal_ = controlSettings.database.journalInUseNotice + "\n" + folder.string();
    } catch (const platform::Exception& e) {
        refusal_ = controlSettings.database.journalUnwritableNotice + "\n" + folder.string() +
                   "\n\n" + e.message();
    }
    // With no journal, no writer is installed, and the refusal is also queued for the operator.
    if (!journal_) {
        notices_.add(refusal_);
        return;
    }
    if (!journal_->damagedCopy().empty()) {
        notices_.add(controlSettings.database.journalDamagedNotice + "\n" +
                     journal_->damagedCopy().string());
    }
    writer_ =
        std::make_unique<ResultWriter>(*journal_, runner_, static_cast<ResultNotices&>(*this));
    setResultWriter(writer_.get());
    worker_ = std::make_unique<ReplayWorker>(*writer_, workerRunner_);
}

KeptResults::~KeptResults() {
    // The writer is uninstalled first, so that no caller reaches it while it and the journal are
    // destroyed.
    if (writer_) {
        setResultWriter(nullptr);
    }
    worker_.reset();
}

void KeptResults::tick() {
    if (worker_) {
        worker_->wake();
    }
    if (notices_.showing()) {
        return;
    }
    if (worker_) {
        // The last retry's; the one just asked for is told at a later tick.
        const std::string failure = worker_->failure();
        // failure_ holds the last text seen, so each distinct failure is told once, and an empty
        // one only resets it.
        if (failure != failure_) {
            failure_ = failure;
            if (!failure.empty()) {
                notices_.add(failure);
            }
        }
    }
    std::vector<std::string> told;
    {
        // The list is swapped out under the lock, so the notices are added without holding it.
        const std::lock_guard lock(toldMutex_);
        told.swap(told_);
    }
    for (std::string& notice : told) {
        notices_.add(std::move(notice));
    }
    notices_.show();
}

void KeptResults::tell(std::string notice) {
    const std::lock_guard lock(toldMutex_);
    told_.push_back(std::move(notice));
}

void KeptResults::databaseAway(const std::string& message) {
    tell(controlSettings.database.resultsKeptNotice + "\n\n" + message);
}

void KeptResults::resultsWritten(std::size_t count) {
    tell(controlSettings.database.resultsWrittenNotice + " " + std::to_string(count));
}

void KeptResults::resultRefused(const std::string& statement, const std::string& message,
                                const std::string& refusedFile) {
    tell(controlSettings.database.resultRefusedNotice + "\n" + refusedFile + "\n\n" + statement +
         "\n\n" + message);
}

void KeptResults::resultInDoubt(const std::string& statement) {
    tell(controlSettings.database.resultInDoubtNotice + "\n" + statement);
}

std::filesystem::path journalFolder() {
    // An absolute folder replaces the settings folder.
    return std::filesystem::path(settingsDir()) / controlSettings.database.journalFolder;
}

} // namespace inspline
