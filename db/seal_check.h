#pragma once

#include "db/db_row.h"
#include "db/sealed_content.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

// Something the seals show was changed after the fact.
struct SealFinding {
    enum class Kind {
        // A seal that is not the digest of its previous seal and its content: the seal row was
        // changed.
        sealMismatch,
        // A seal row whose line, plate or time (columns) is not that of its content.
        recordMismatch,
        // Sequence numbers sequence..lastSequence of the line are not there: sealed tests were
        // deleted.
        sequenceMissing,
        // A sequence number that two seal rows carry.
        sequenceRepeated,
        // A previous seal that is not the seal before it: a test was inserted or the tests were
        // reordered.
        chainBroken,
        // A stored row of a sealed test (table) whose columns differ from the seal's content.
        rowChanged,
        // The history row a seal holds is gone, or the vehicle's workdata row is older than the
        // sealed test it held.
        rowGone,
        // A history row of a sealed test that the seal does not hold.
        rowAdded,
        // A stored row (table) with results and no seal: a test under way or cut off, or a row
        // made outside the program.
        unsealed,
    };

    Kind kind = Kind::sealMismatch;
    int line = 0;
    std::int64_t sequence = 0;
    std::int64_t lastSequence = 0;
    // "workdata" or "wastebook", for the kinds about a stored row.
    std::string table;
    std::string plate;
    std::string testTime;
    std::vector<std::string> columns;

    bool operator==(const SealFinding&) const = default;
};

// One line of text that names the finding and what it concerns.
std::string findingText(const SealFinding& finding);

// Checks the chains of the seal rows given (of any lines, in any order; each line's chain is
// checked in the order of its sequence numbers) and the stored rows against them: the workdata
// rows and the wastebook rows, read from the database as they are now. A workdata row belongs
// to the seal of its plate and TestDateTime; a newer one of the same plate is a later test and
// no finding, and a vehicle whose workdata row is gone (an old row deleted at a re-inspection's
// booking) is none either. No finding means nothing sealed was changed, except that a line's
// last tests deleted with their seals leave no gap: a printed seal that is not found shows it.
// A line in chainStarts is checked from that sequence number on, as a part of its chain: the
// numbers before it are not looked for and its first seal's previous seal is taken as it is,
// unless sealsBefore holds the seal of the line's number before: then the first seal must follow
// it, so that a chain checked a part after another is checked as a whole.
std::vector<SealFinding> checkSeals(const std::vector<SealRecord>& sealbook,
                                    const std::vector<DbRow>& workdata,
                                    const std::vector<DbRow>& wastebook,
                                    const std::map<int, std::int64_t>& chainStarts = {},
                                    const std::map<int, std::string>& sealsBefore = {});

// The seal row of a seal as printed (64 hexadecimal digits, either case, blanks around), or
// nullopt.
std::optional<SealRecord> findSeal(const std::vector<SealRecord>& sealbook,
                                   const std::string& printed);

} // namespace inspline
