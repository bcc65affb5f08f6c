#include "core/kept_results.h"

#include "config/control_settings.h"
#include "platform/services.h"

namespace inspline {

KeptResults::KeptResults(const std::filesystem::path& folder)
    : journal_(folder), writer_(journal_, runner_, *this) {
    setResultWriter(&writer_);
}

KeptResults::~KeptResults() {
    setResultWriter(nullptr);
}

void KeptResults::tick() {
    if (showing_) {
        return;
    }
    writer_.retry();
    showing_ = true;
    while (!notices_.empty()) {
        const std::string text = notices_.front();
        notices_.pop_front();
        platform::services().messageBox(text, "results",
                                        platform::mb::ok | platform::mb::iconWarning);
    }
    showing_ = false;
}

void KeptResults::databaseAway(const std::string& message) {
    notices_.push_back(controlSettings.resultsKeptNotice + "\n\n" + message);
}

void KeptResults::resultsWritten(std::size_t count) {
    notices_.push_back(controlSettings.resultsWrittenNotice + " " + std::to_string(count));
}

void KeptResults::resultRefused(const std::string& statement, const std::string& message) {
    notices_.push_back(controlSettings.resultRefusedNotice + "\n" + statement + "\n\n" + message);
}

void KeptResults::resultInDoubt(const std::string& statement) {
    notices_.push_back(controlSettings.resultInDoubtNotice + "\n" + statement);
}

} // namespace inspline
