#include "line/booked_test.h"

namespace inspline {

BookedTest bookedTest;

} // namespace inspline
