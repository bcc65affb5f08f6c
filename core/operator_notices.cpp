/*
 * Queues notices and shows them in arrival order; showing_ blocks re-entry from ticks run by an
 * open box.
 */
#include "core/operator_notices.h"

namespace inspline {

void OperatorNotices::add(std::string text, unsigned style) {
    waiting_.push_back({std::move(text), style});
}

void OperatorNotices::show() {
    if (showing_) {
        return;
    }
    showing_ = true;
    while (!waiting_.empty()) {
        // Copied before pop_front, which destroys the front.
        const Notice notice = waiting_.front();
        waiting_.pop_front();
        platform::services().messageBox(notice.text, caption_, notice.style);
    }
    showing_ = false;
}

} // namespace inspline
