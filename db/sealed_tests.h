#pragma once

#include "db/db_row.h"
#include "db/sealed_content.h"
#include "platform/date_time.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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

// What a check of the seals reads at a time: a batch of one line's seals and the stored rows of
// their tests, raw (texts as the database's own UTF-8 bytes).
struct SealedTests {
    // By sequence number.
    std::vector<SealRecord> seals;
    // By plate and test time.
    std::vector<DbRow> workdata;
    std::vector<DbRow> wastebook;
    // Where the batch starts the line's chain, as checkSeals takes it: the window's first seal,
    // or the number after the batch before.
    std::map<int, std::int64_t> chainStarts;
    // The last seal of the batch before, which the batch's first must follow.
    std::map<int, std::string> sealsBefore;
};

// Enough seals at a time that the queries do not dominate, few enough that a batch of cars with
// their curves (some 200 KB a seal, 100 KB a row) stays within some tens of MB.
constexpr std::size_t defaultSealBatch = 25;

// Reads the seals of the tests in the window, of onlyLine or of every line, each line's
// from its lowest to its highest sequence number there (so that a test sealed out of time order
// leaves no gap), line by line in order and up to batchSize seals at a time, and hands each
// batch to checkBatch with the rows of its tests: their wastebook rows, and the workdata rows of
// their plates in the window and of their tests. Throws DbError.
void readSealedTests(OdbcConnection& connection, const TestWindow& window,
                     std::optional<int> onlyLine, std::size_t batchSize,
                     const std::function<void(const SealedTests&)>& checkBatch);

// The rows of table ("workdata" or "wastebook") in the window that no seal holds (none of the
// same plate without regard to case and the same TestDateTime), handed to checkBatch those of up
// to batchSize tests at a time: what is held of them all is their plates and times. Throws
// DbError.
void readUnsealedRows(OdbcConnection& connection, const std::string& table,
                      const TestWindow& window, std::size_t batchSize,
                      const std::function<void(const std::vector<DbRow>&)>& checkBatch);

// The seal row of a seal (64 lower-case hexadecimal digits), or nullopt when no row holds it.
// Throws DbError.
std::optional<SealRecord> readSeal(OdbcConnection& connection, const std::string& seal);

} // namespace inspline
