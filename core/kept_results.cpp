#include "core/kept_results.h"

#include "config/control_settings.h"

namespace inspline {

KeptResults::KeptResults(const std::filesystem::path& folder)
    : journal_(folder), writer_(journal_, runner_, *this) {
    setResultWriter(&writer_);
}

KeptResults::~KeptResults() {
    setResultWriter(nullptr);
}

void KeptResults::tick() {
    if (notices_.showing()) {
        return;
    }
    writer_.retry();
    notices_.show();
}

void KeptResults::databaseAway(const std::string& message) {
    notices_.add(controlSettings.resultsKeptNotice + "\n\n" + message);
}

void KeptResults::resultsWritten(std::size_t count) {
    notices_.add(controlSettings.resultsWrittenNotice + " " + std::to_string(count));
}

void KeptResults::resultRefused(const std::string& statement, const std::string& message) {
    notices_.add(controlSettings.resultRefusedNotice + "\n" + statement + "\n\n" + message);
}

void KeptResults::resultInDoubt(const std::string& statement) {
    notices_.add(controlSettings.resultInDoubtNotice + "\n" + statement);
}

} // namespace inspline
