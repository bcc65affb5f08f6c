#pragma once

#include "platform/forms/form.h"

// The suspension station's display: title, wheel loads and the curves of both wheels.
class Tsustest : public platform::Form {
public:
    Tsustest();

    platform::Label Label1{this, "Label1"};
};

extern Tsustest* sustest;
