/*
 * Checks a sealbook of seal records against the workdata and wastebook rows they sealed. Seals are
 * grouped by line, and each line's chain is checked for digest, content, sequence and link
 * mismatches. Rows of both tables are then matched to seals by plate and test time to find
 * unsealed, added and changed rows. Finally, seals whose rows are gone are reported. findingText
 * turns a finding into a sentence, and findSeal looks up a printed seal.
 */
#include "db/seal_check.h"

#include "platform/ascii_case.h"

#include <algorithm>
#include <map>
#include <set>

namespace inspline {

namespace {

// The plate without regard to case and the test's time: what selects a test's rows.
using TestKey = std::pair<std::string, std::string>;

// Upper-casing the plate lets "ab12" and "AB12" select the same test; the time is compared as
// given.
TestKey keyOf(const std::string& plate, const std::string& time) {
    return {platform::asciiUpper(plate), time};
}

// A row without a TestDateTime column is canonicalized from an empty optional.
TestKey rowKey(const DbRow& row) {
    return keyOf(
        valueOf(row, "RegisterNumber"),
        canonicalValue(row.count("TestDateTime") != 0 ? row.at("TestDateTime") : std::nullopt,
                       ValueKind::time));
}

// The fields of a content that start with prefix, by name without it.
std::map<std::string, std::string> fieldsOf(const std::string& content, const std::string& prefix) {
    std::map<std::string, std::string> fields;
    for (auto& [name, value] : contentFields(content)) {
        if (name.starts_with(prefix)) {
            fields.emplace(name.substr(prefix.size()), value);
        }
    }
    return fields;
}

// A seal covers a table when its content holds at least one field prefixed with the table's name
// and a dot.
bool holdsTable(const SealRecord& seal, const std::string& table) {
    return !fieldsOf(seal.content, table + ".").empty();
}

// The columns, in the tables' order, whose value in row is not the one the seal holds.
std::vector<std::string> changedColumns(const SealRecord& seal, const std::string& table,
                                        const DbRow& row) {
    // Each column in testRowColumns is compared in canonical form; one the seal lacks counts as
    // changed, and row columns outside that list are ignored.
    const std::map<std::string, std::string> sealed = fieldsOf(seal.content, table + ".");
    std::vector<std::string> changed;
    for (const ResultColumn& column : testRowColumns()) {
        const auto it = row.find(column.name);
        const std::string now = canonicalValue(
            it == row.end() ? std::nullopt : std::optional<std::string>(it->second), column.kind);
        const auto was = sealed.find(column.name);
        if (was == sealed.end() || was->second != now) {
            changed.push_back(column.name);
        }
    }
    return changed;
}

bool hasResults(const DbRow& row) {
    for (const ResultColumn& column : testRowColumns()) {
        // The key columns identify a test, so only a non-null value in some other column makes a
        // row hold results.
        const bool key = column.name == "RegisterNumber" || column.name == "TestDateTime" ||
                         column.name == "RepeatTimes";
        if (!key && !isNull(row, column.name)) {
            return true;
        }
    }
    return false;
}

SealFinding about(SealFinding::Kind kind, const SealRecord& seal) {
    SealFinding finding;
    finding.kind = kind;
    finding.line = seal.line;
    finding.sequence = seal.sequence;
    // lastSequence equals sequence, so findingText writes a single seal number.
    finding.lastSequence = seal.sequence;
    finding.plate = seal.plate;
    finding.testTime = seal.testTime;
    return finding;
}

// The line and sequence stay at their defaults; callers that match a seal set them.
SealFinding aboutRow(SealFinding::Kind kind, const std::string& table, const DbRow& row) {
    SealFinding finding;
    finding.kind = kind;
    finding.table = table;
    finding.plate = valueOf(row, "RegisterNumber");
    finding.testTime = rowKey(row).second;
    return finding;
}

// A seal row's line, plate and time are outside its digest; they must be those of its content.
std::vector<std::string> recordColumnsOff(const SealRecord& seal) {
    // The content's "line", "workdata.RegisterNumber" and "workdata.TestDateTime" fields are
    // compared with the row's columns. A missing field gives an empty optional, which never equals
    // a value, so it is reported as off.
    const std::map<std::string, std::string> fields = fieldsOf(seal.content, "");
    const auto field = [&](const std::string& name) {
        const auto it = fields.find(name);
        return it == fields.end() ? std::optional<std::string>() : it->second;
    };
    std::vector<std::string> off;
    if (field("line") != std::to_string(seal.line)) {
        off.push_back("Line");
    }
    if (field("workdata.RegisterNumber") != canonicalValue(seal.plate, ValueKind::text)) {
        off.push_back("RegisterNumber");
    }
    if (field("workdata.TestDateTime") != canonicalValue(seal.testTime, ValueKind::time)) {
        off.push_back("TestDateTime");
    }
    return off;
}

// A chain that starts at a later sequence number takes its first seal's previous seal as it is,
// unless the seal before it is known.
void checkChain(std::vector<const SealRecord*> chain, std::int64_t start,
                const std::optional<std::string>& sealBefore, std::vector<SealFinding>& findings) {
    // The chain is taken by value, so sorting leaves the caller's order alone; a stable sort keeps
    // sealbook order among equal sequence numbers.
    std::stable_sort(chain.begin(), chain.end(), [](const SealRecord* a, const SealRecord* b) {
        return a->sequence < b->sequence;
    });
    // Starting last at start - 1 makes start the first expected number. When a later-starting
    // chain begins exactly at start, the link is the known seal before it, or else the first
    // seal's own previousSeal, so that link cannot break.
    std::int64_t last = start - 1;
    std::string lastSeal = firstPreviousSeal();
    if (start > 1 && !chain.empty() && chain.front()->sequence == start) {
        lastSeal = sealBefore.value_or(chain.front()->previousSeal);
    }
    for (const SealRecord* seal : chain) {
        if (sealOf(seal->previousSeal, seal->content) != seal->seal) {
            findings.push_back(about(SealFinding::Kind::sealMismatch, *seal));
        }
        if (const std::vector<std::string> off = recordColumnsOff(*seal); !off.empty()) {
            SealFinding finding = about(SealFinding::Kind::recordMismatch, *seal);
            finding.columns = off;
            findings.push_back(finding);
        }
        // The branches are exclusive, so the seal after a gap is not link-checked. For start 1
        // with sequences 1,2,2,5, the second 2 is reported as repeated and 5 as "3 to 4 missing".
        if (seal->sequence == last && last >= start) {
            findings.push_back(about(SealFinding::Kind::sequenceRepeated, *seal));
        } else if (seal->sequence > last + 1) {
            SealFinding finding = about(SealFinding::Kind::sequenceMissing, *seal);
            finding.sequence = last + 1;
            finding.lastSequence = seal->sequence - 1;
            finding.plate.clear();
            finding.testTime.clear();
            findings.push_back(finding);
        } else if (seal->previousSeal != lastSeal) {
            findings.push_back(about(SealFinding::Kind::chainBroken, *seal));
        }
        last = std::max(last, seal->sequence);
        // Even a repeated seal becomes the link that the next seal must name.
        lastSeal = seal->seal;
    }
}

} // namespace

std::string findingText(const SealFinding& f) {
    const std::string test = f.plate + " tested " + f.testTime;
    const std::string sealOfTest =
        "line " + std::to_string(f.line) + " seal " + std::to_string(f.sequence);
    std::string columns;
    for (const std::string& column : f.columns) {
        columns += (columns.empty() ? "" : ", ") + column;
    }
    switch (f.kind) {
    case SealFinding::Kind::sealMismatch:
        return sealOfTest + " (" + test + ") does not match its content: the seal row was changed";
    case SealFinding::Kind::recordMismatch:
        return sealOfTest + " (" + test + ") names another test than its content: " + columns;
    case SealFinding::Kind::sequenceMissing:
        return "line " + std::to_string(f.line) + " seal " + std::to_string(f.sequence) +
               (f.lastSequence != f.sequence ? " to " + std::to_string(f.lastSequence) : "") +
               " missing: sealed tests were deleted";
    case SealFinding::Kind::sequenceRepeated:
        return sealOfTest + " (" + test + ") is there twice";
    case SealFinding::Kind::chainBroken:
        return sealOfTest + " (" + test +
               ") does not follow the seal before it: a test was inserted or moved";
    case SealFinding::Kind::rowChanged:
        return f.table + " row of " + test + " differs from its seal (line " +
               std::to_string(f.line) + " seal " + std::to_string(f.sequence) + "): " + columns;
    case SealFinding::Kind::rowGone:
        return f.table + " row of " + test + " sealed as line " + std::to_string(f.line) +
               " seal " + std::to_string(f.sequence) + " is gone";
    case SealFinding::Kind::rowAdded:
        return f.table + " row of " + test + " is not in its seal (line " + std::to_string(f.line) +
               " seal " + std::to_string(f.sequence) + ")";
    case SealFinding::Kind::unsealed:
        return f.table + " row of " + test + " holds results and has no seal";
    }
    return {};
}

std::vector<SealFinding> checkSeals(const std::vector<SealRecord>& sealbook,
                                    const std::vector<DbRow>& workdata,
                                    const std::vector<DbRow>& wastebook,
                                    const std::map<int, std::int64_t>& chainStarts,
                                    const std::map<int, std::string>& sealsBefore) {
    std::vector<SealFinding> findings;
    // Seals are kept in a multimap, so a test sealed more than once has its rows compared with
    // each of its seals.
    std::map<int, std::vector<const SealRecord*>> lines;
    std::multimap<TestKey, const SealRecord*> sealsOfTests;
    for (const SealRecord& seal : sealbook) {
        lines[seal.line].push_back(&seal);
        sealsOfTests.emplace(keyOf(seal.plate, seal.testTime), &seal);
    }
    for (auto& [line, chain] : lines) {
        const auto start = chainStarts.find(line);
        const auto before = sealsBefore.find(line);
        // A line without a known start begins at 1 with no known seal before it.
        checkChain(chain, start == chainStarts.end() ? 1 : start->second,
                   before == sealsBefore.end() ? std::nullopt
                                               : std::optional<std::string>(before->second),
                   findings);
    }

    const auto checkRows = [&](const std::string& table, const std::vector<DbRow>& rows) {
        for (const DbRow& row : rows) {
            const auto [first, end] = sealsOfTests.equal_range(rowKey(row));
            // A row with no seal is reported only when it holds results; rows with seals are
            // checked against every seal of their key.
            if (first == end && hasResults(row)) {
                findings.push_back(aboutRow(SealFinding::Kind::unsealed, table, row));
            }
            for (auto it = first; it != end; ++it) {
                const SealRecord& seal = *it->second;
                SealFinding finding = aboutRow(SealFinding::Kind::rowChanged, table, row);
                finding.line = seal.line;
                finding.sequence = seal.sequence;
                finding.lastSequence = seal.sequence;
                // A seal without fields for this table did not seal a row in it, so the row counts
                // as added.
                if (!holdsTable(seal, table)) {
                    finding.kind = SealFinding::Kind::rowAdded;
                    findings.push_back(finding);
                } else if (std::vector<std::string> changed = changedColumns(seal, table, row);
                           !changed.empty()) {
                    finding.columns = std::move(changed);
                    findings.push_back(finding);
                }
            }
        }
    };
    checkRows("workdata", workdata);
    checkRows("wastebook", wastebook);

    std::set<TestKey> historyRows;
    for (const DbRow& row : wastebook) {
        historyRows.insert(rowKey(row));
    }
    // For each plate, the time of the last workdata row in input order is kept; later rows
    // overwrite earlier ones.
    std::map<std::string, std::string> vehicleRowTimes;
    for (const DbRow& row : workdata) {
        const TestKey key = rowKey(row);
        vehicleRowTimes[key.first] = key.second;
    }
    for (const SealRecord& seal : sealbook) {
        const TestKey key = keyOf(seal.plate, seal.testTime);
        if (holdsTable(seal, "wastebook") && !historyRows.contains(key)) {
            SealFinding finding = about(SealFinding::Kind::rowGone, seal);
            finding.table = "wastebook";
            findings.push_back(finding);
        }
        const auto vehicle = vehicleRowTimes.find(key.first);
        // The times are compared as strings: a workdata row at an earlier time than a seal of its
        // plate means the row the seal covers is gone.
        if (vehicle != vehicleRowTimes.end() && vehicle->second < key.second) {
            SealFinding finding = about(SealFinding::Kind::rowGone, seal);
            finding.table = "workdata";
            findings.push_back(finding);
        }
    }
    return findings;
}

std::optional<SealRecord> findSeal(const std::vector<SealRecord>& sealbook,
                                   const std::string& printed) {
    // The printed text is trimmed and lowered, and it must be exactly 64 characters. The first
    // record whose stored seal equals it is returned, so only seals stored in lowercase can match.
    const std::size_t first = printed.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const std::string seal = platform::asciiLower(
        printed.substr(first, printed.find_last_not_of(" \t\r\n") - first + 1));
    if (seal.size() != 64) {
        return std::nullopt;
    }
    for (const SealRecord& record : sealbook) {
        if (record.seal == seal) {
            return record;
        }
    }
    return std::nullopt;
}

} // namespace inspline
