#include "core/kept_results.h"

#include "config/control_settings.h"

namespace inspline {

KeptResults::KeptResults(const std::filesystem::path& folder) {
    try {
        journal_ = std::make_unique<ResultsJournal>(folder);
    } catch (const JournalInUse&) {
        refusal_ = controlSettings.journalInUseNotice + "\n" + folder.string();
    } catch (const platform::Exception& e) {
        refusal_ =
            controlSettings.journalUnwritableNotice + "\n" + folder.string() + "\n\n" + e.message();
    }
    if (!journal_) {
        notices_.add(refusal_);
        return;
    }
    if (!journal_->damagedCopy().empty()) {
        notices_.add(controlSettings.journalDamagedNotice + "\n" +
                     journal_->damagedCopy().string());
    }
    writer_ =
        std::make_unique<ResultWriter>(*journal_, runner_, static_cast<ResultNotices&>(*this));
    setResultWriter(writer_.get());
}

KeptResults::~KeptResults() {
    if (writer_) {
        setResultWriter(nullptr);
    }
}

void KeptResults::tick() {
    if (notices_.showing()) {
        return;
    }
    if (writer_) {
        try {
            writer_->retry();
            failure_.clear();
        } catch (const platform::Exception& e) {
            if (e.message() != failure_) {
                failure_ = e.message();
                notices_.add(e.message());
            }
        }
    }
    notices_.show();
}

void KeptResults::databaseAway(const std::string& message) {
    notices_.add(controlSettings.resultsKeptNotice + "\n\n" + message);
}

void KeptResults::resultsWritten(std::size_t count) {
    notices_.add(controlSettings.resultsWrittenNotice + " " + std::to_string(count));
}

void KeptResults::resultRefused(const std::string& statement, const std::string& message,
                                const std::string& refusedFile) {
    notices_.add(controlSettings.resultRefusedNotice + "\n" + refusedFile + "\n\n" + statement +
                 "\n\n" + message);
}

void KeptResults::resultInDoubt(const std::string& statement) {
    notices_.add(controlSettings.resultInDoubtNotice + "\n" + statement);
}

std::filesystem::path journalFolder() {
    // An absolute folder replaces the settings folder.
    return std::filesystem::path(settingsDir()) / controlSettings.journalFolder;
}

} // namespace inspline
