#pragma once

#include "db/db_row.h"
#include "db/sealed_content.h"
#include "platform/date_time.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

class OdbcConnection;

// The tests whose TestDateTime lies from..to, both ends included; a missing end is open.
struct TestWindow {
    std::optional<platform::DateTime> from;
    std::optional<platform::DateTime> to;

    bool operator==(const TestWindow&) const = default;
};

// What a check of the seals reads: the seals and the stored rows, raw (texts as the database's
// own UTF-8 bytes).
struct SealedTests {
    // By line and sequence number.
    std::vector<SealRecord> seals;
    // By plate and test time.
    std::vector<DbRow> workdata;
    std::vector<DbRow> wastebook;
    // With a window that has a start, each line's chain is checked from its lowest sequence
    // number in the window; without, from the first seal of the line.
    std::map<int, std::int64_t> chainStarts;
};

// The seals of the tests in the window, each line's from its lowest to its highest sequence
// number there (so that a test sealed out of time order leaves no gap), the workdata and
// wastebook rows of the window and those of the seals' tests. Throws DbError.
SealedTests readSealedTests(OdbcConnection& connection, const TestWindow& window);

// The seal row of a seal (64 lower-case hexadecimal digits), or nullopt when no row holds it.
// Throws DbError.
std::optional<SealRecord> readSeal(OdbcConnection& connection, const std::string& seal);

} // namespace inspline
