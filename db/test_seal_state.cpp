#include "db/test_seal_state.h"

#include "db/odbc_connection.h"
#include "db/results_database.h"
#include "db/seal_check.h"

namespace inspline {

namespace {

// The findings about a test's own content; the chain around its seal is another matter.
void addChanges(const SealFinding& finding, std::vector<std::string>& changes) {
    switch (finding.kind) {
    case SealFinding::Kind::rowChanged:
        for (const std::string& column : finding.columns) {
            changes.push_back(finding.table + "." + column);
        }
        break;
    case SealFinding::Kind::rowGone:
    case SealFinding::Kind::rowAdded:
        changes.push_back(finding.table);
        break;
    case SealFinding::Kind::sealMismatch:
        changes.emplace_back("sealbook");
        break;
    case SealFinding::Kind::recordMismatch:
        for (const std::string& column : finding.columns) {
            changes.push_back("sealbook." + column);
        }
        break;
    case SealFinding::Kind::sequenceMissing:
    case SealFinding::Kind::sequenceRepeated:
    case SealFinding::Kind::chainBroken:
    case SealFinding::Kind::unsealed:
        break;
    }
}

} // namespace

// The time goes in as a literal, as the result statements write it: PostgreSQL compares a
// timestamp with no text parameter.
TestSealState testSealState(OdbcConnection& connection, const std::string& plate,
                            const std::string& testTime) {
    const std::string ofPlate = " where upper(\"RegisterNumber\") = upper(?)";
    const std::string ofTest = ofPlate + " and \"TestDateTime\" = " + sqlText(testTime);
    TestSealState state;
    const std::vector<DbRow> seals = connection.query(
        "select * from sealbook" + ofTest + " order by \"Line\" limit 1", {plate}, 1);
    if (seals.empty()) {
        return state;
    }
    state.seal = sealRecordOf(seals[0]);
    // The vehicle's row whatever test it holds now: a later one is no finding, an earlier one is.
    const std::vector<DbRow> vehicle =
        connection.query("select * from workdata" + ofPlate, {plate}, 10);
    const std::vector<DbRow> history =
        connection.query("select * from wastebook" + ofTest, {plate}, 10);
    for (const SealFinding& finding :
         checkSeals({state.seal}, vehicle, history, {{state.seal.line, state.seal.sequence}})) {
        addChanges(finding, state.changes);
    }
    state.kind =
        state.changes.empty() ? TestSealState::Kind::holding : TestSealState::Kind::changed;
    return state;
}

TestSealState testSealState(const std::string& plate, const platform::DateTime& time) {
    TestSealState state;
    readResultsDatabase([&](OdbcConnection& connection) {
        state = testSealState(connection, databaseText(plate),
                              sqlDateTime(platform::wholeSeconds(time)));
    });
    return state;
}

} // namespace inspline
