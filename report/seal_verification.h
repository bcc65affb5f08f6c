#pragma once

#include "db/sealed_tests.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace inspline {

// The program's switch that checks the seals of the stored tests:
//   /verify [--line N] [--from TIME] [--to TIME] [--seal HEX]... [--report FILE]
// TIME is "yyyy-mm-dd hh:nn:ss" or a date "yyyy-mm-dd", the start of that day for --from and
// its end for --to.
struct VerifyRequest {
    // Only the findings about this line's chain, and the rows that have no seal at all.
    std::optional<int> line;
    TestWindow window;
    // Printed seals to look for in the chains: 64 lower-case hexadecimal digits each.
    std::vector<std::string> seals;
    // The HTML page for an auditor, UTF-8.
    std::optional<std::string> reportFile;
    // How many seals, with their tests' rows, are read and checked at a time: what bounds the
    // check's memory. No switch sets it.
    std::size_t sealBatch = defaultSealBatch;

    bool operator==(const VerifyRequest&) const = default;
};

// The request of the program's arguments (without the program's name, UTF-8); nullopt when
// they do not start with the switch (any case, "-" for "/"). Throws platform::Exception with
// the usage when an option is unknown, given twice or without its value, or its value is
// none.
std::optional<VerifyRequest> verifyRequestOf(const std::vector<std::string>& arguments);

// What the switch exits with.
enum class VerifyOutcome { allHold = 0, changed = 1, failed = 2 };

// What the switch does: reads the settings as the program does at its start, connects to
// database.connection, checks the seals and rows of the request's window and looks for its
// printed seals. Writes one line a finding (UTF-8), one a printed seal and a last that sums up
// to out, and the same as an HTML page to the request's report file. changed when a finding
// is made or a printed seal is not in the chains; failed, with "inspline: " and the reason on
// err, when the database cannot be read or the report file not written.
VerifyOutcome verifySeals(const VerifyRequest& request, std::ostream& out, std::ostream& err);
// The same on the database of an ODBC connection text given, without the settings.
VerifyOutcome verifySealsOf(const std::string& connection, const VerifyRequest& request,
                            std::ostream& out, std::ostream& err);

} // namespace inspline
