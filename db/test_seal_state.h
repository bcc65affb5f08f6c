#pragma once

#include "db/sealed_content.h"
#include "platform/date_time.h"

#include <string>
#include <vector>

namespace inspline {

class OdbcConnection;

// Whether one stored test carries a seal and whether its stored rows still match it.
struct TestSealState {
    enum class Kind { notSealed, holding, changed };

    Kind kind = Kind::notSealed;
    // The test's seal row, unless notSealed.
    SealRecord seal;
    // What differs from the seal when changed: "workdata.BFLAx1" for a column of a row,
    // "wastebook" for a history row gone or added, "sealbook" for a seal row that no longer
    // matches its own content.
    std::vector<std::string> changes;

    bool operator==(const TestSealState&) const = default;
};

// The seal state of plate's test that started at testTime ("yyyy-mm-dd hh:nn:ss"), the plate in
// the database's UTF-8 without regard to case: its seal row (of the lowest line, should two
// lines have sealed it) checked alone against the vehicle's workdata row, while that still holds
// the test, and the test's wastebook row. Throws DbError.
TestSealState testSealState(OdbcConnection& connection, const std::string& plate,
                            const std::string& testTime);
// The same on the results database's connection, the plate in the code page of charsets.input.
TestSealState testSealState(const std::string& plate, const platform::DateTime& time);

} // namespace inspline
