#pragma once

#include "platform/services.h"

#include <deque>
#include <string>

namespace inspline {

// Boxes for the operator that wait, in the order they came, for the timer that shows them, so
// that no box opens inside a station's step; one box each, under one caption.
class OperatorNotices {
public:
    explicit OperatorNotices(std::string caption) : caption_(std::move(caption)) {}

    void add(std::string text, unsigned style = platform::mb::ok | platform::mb::iconWarning);
    // A box is open: the ticks its message loop runs meanwhile must leave the notices alone.
    bool showing() const { return showing_; }
    // Shows every waiting notice; nothing while a box of these is open.
    void show();

private:
    struct Notice {
        std::string text;
        unsigned style;
    };

    std::string caption_;
    std::deque<Notice> waiting_;
    bool showing_ = false;
};

} // namespace inspline
