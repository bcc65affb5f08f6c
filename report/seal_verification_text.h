#pragma once

#include "db/seal_check.h"
#include "db/sealed_tests.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

// A seal as printed on a report, and the seal row that holds it, if any.
struct PrintedSeal {
    std::string seal;
    std::optional<SealRecord> record;
};

// The seals of one line that a check went through.
struct CheckedChain {
    int line = 0;
    std::size_t seals = 0;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
};

// What a check of the seals looked at and what it found.
struct SealVerification {
    // The server's product and the data source it was reached by, without the login.
    std::string database;
    // "yyyy-mm-dd hh:nn:ss".
    std::string checkedAt;
    std::optional<int> line;
    TestWindow window;
    std::vector<CheckedChain> chains;
    std::vector<SealFinding> findings;
    std::vector<PrintedSeal> printed;

    // The findings and the printed seals that are not in the chains.
    std::size_t problems() const;
};

// "seal 0123456789abcdef… is line 1 seal 7: B-KX 4127 tested 2026-12-14 08:10:00", or that
// the seal is in no chain.
std::string printedSealText(const PrintedSeal& printed);
// The last line of the check: the seals of which lines it went through, the tests' window, the
// printed seals and whether everything holds.
std::string summaryText(const SealVerification& verification);
// The whole check as an HTML page (UTF-8) for an auditor.
std::string sealVerificationPage(const SealVerification& verification);

} // namespace inspline
