#pragma once

#include "db/sealed_content.h"

#include <optional>
#include <string>

namespace inspline {

class OdbcConnection;

// A test to seal: the line that tested it, its plate and its start time ("yyyy-mm-dd
// hh:nn:ss"), which together select its workdata and wastebook rows.
struct SealRequest {
    int line = 0;
    std::string plate;
    std::string testTime;

    bool operator==(const SealRequest&) const = default;
};

// A seal request as a text the results writer keeps in its journal among the result statements
// and runs in their order:
//   seal test line=1 time='2026-12-14 03:05:00' plate='B-KX 4127'
// The plate is a text literal, its quotes doubled. No server takes it for a statement: a program
// that does not know it sees it refused, never run as something else.
std::string sealRequestText(const SealRequest& request);
// The request a text holds, or nullopt when it is none.
std::optional<SealRequest> sealRequestOf(const std::string& text);

// Seals the test once its results are stored: reads its workdata row (which must be there and
// hold this test) and its wastebook row, if any, and appends the next seal of its line to
// sealbook. A test that has a seal already is left as it is: sealing runs once however often it
// is asked, so a request replayed after its answer was lost does no harm. Returns the seal made
// (its sealedAt is the server's clock and left empty here), or nullopt when there was one. Throws
// DbError: rejected when the test's workdata row is not there or the request's time is no time.
std::optional<SealRecord> sealTest(OdbcConnection& connection, const SealRequest& request);

} // namespace inspline
