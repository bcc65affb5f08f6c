#pragma once

#include "platform/forms/form.h"

// The brake window: prompt line and the forces of the brake station; also serves the
// dedicated weigher.
class Tbform : public platform::Form {
public:
    Tbform();

    platform::Label Label1{this, "Label1"};
};

extern Tbform* bform;
