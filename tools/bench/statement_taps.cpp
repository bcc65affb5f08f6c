/*
 * Routes the line's result statements, and the writer's updates and reconnects, through timing
 * wrappers that the linker puts in place of the real functions, and records each duration in the
 * shared StatementTaps. Each wrapper runs the real function inside timed. timed measures the call
 * on the steady clock and then, under the taps' mutex, passes the milliseconds and whether the
 * call returned to a note function. A call that throws is still recorded, and its exception is
 * rethrown unchanged. Result statements all go to results; updates split between written and
 * failed; every reconnect goes to reconnected, with failures counted.
 */
#include "tools/bench/statement_taps.h"

#include "db/results_database.h"

#include <chrono>

namespace inspline {

// A function-local static, so the taps are built on first use, and their construction is
// thread-safe under C++11 rules whichever thread's wrapper gets there first.
StatementTaps& statementTaps() {
    static StatementTaps taps;
    return taps;
}

} // namespace inspline

// The linker's names of the functions (g++, libstdc++'s string): a call of the real one is a
// call of __real_NAME, and the line's calls of NAME come to __wrap_NAME.
void realRunResultStatement(const std::string& statement) asm(
    "__real__ZN8inspline18runResultStatementERKNSt7__cxx1112basic_stringIcSt11char_"
    "traitsIcESaIcEEE");
// The asm label gives each declaration exactly that symbol, so the definitions below become the
// wrap symbols, and the calls made inside them reach the real functions.
void tappedRunResultStatement(const std::string& statement) asm(
    "__wrap__ZN8inspline18runResultStatementERKNSt7__cxx1112basic_stringIcSt11char_"
    "traitsIcESaIcEEE");
// The writer's statements and reconnects: on the user-interface thread's connection, and on
// the replay worker's.
void realRunResultUpdate(const std::string& text) asm(
    "__real__ZN8inspline15runResultUpdateERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE");
void timedRunResultUpdate(const std::string& text) asm(
    "__wrap__ZN8inspline15runResultUpdateERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE");
void realRunResultUpdateOn(inspline::ResultsConnection& on, const std::string& text) asm(
    "__real__ZN8inspline15runResultUpdateERNS_17ResultsConnectionERKNSt7__cxx1112basic_"
    "stringIcSt11char_traitsIcESaIcEEE");
void timedRunResultUpdateOn(inspline::ResultsConnection& on, const std::string& text) asm(
    "__wrap__ZN8inspline15runResultUpdateERNS_17ResultsConnectionERKNSt7__cxx1112basic_"
    "stringIcSt11char_traitsIcESaIcEEE");
void realReopenResultsDatabase() asm("__real__ZN8inspline21reopenResultsDatabaseEv");
void timedReopenResultsDatabase() asm("__wrap__ZN8inspline21reopenResultsDatabaseEv");
void realReopenResultsDatabaseOn(inspline::ResultsConnection& on) asm(
    "__real__ZN8inspline21reopenResultsDatabaseERNS_17ResultsConnectionE");
void timedReopenResultsDatabaseOn(inspline::ResultsConnection& on) asm(
    "__wrap__ZN8inspline21reopenResultsDatabaseERNS_17ResultsConnectionE");

namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds, so a statement that takes less than a millisecond is not rounded down
// to zero.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times a call; where it goes, noted under the taps' lock, by whether it returned.
template <typename Call, typename Note> void timed(Call&& call, Note&& note) {
    const auto start = Clock::now();
    try {
        call();
    } catch (...) {
        // The elapsed time is read before the lock is taken, so waiting for another thread's note
        // is not counted in this call's time.
        const double ms = millisecondsSince(start);
        const std::lock_guard lock(inspline::statementTaps().mutex);
        note(ms, false);
        // The bare throw rethrows the original exception object, so callers see the same failure
        // they would see without the tap.
        throw;
    }
    const double ms = millisecondsSince(start);
    const std::lock_guard lock(inspline::statementTaps().mutex);
    note(ms, true);
}

} // namespace

// The note ignores whether the call returned, so a statement that throws is still timed into
// results.
void tappedRunResultStatement(const std::string& statement) {
    timed([&] { realRunResultStatement(statement); },
          [](double ms, bool) { inspline::statementTaps().results.push_back(ms); });
}

// Runs with the taps' mutex already held by timed; calling it anywhere else would need that lock
// first.
void noteWritten(double ms, bool ok) {
    auto& taps = inspline::statementTaps();
    (ok ? taps.written : taps.failed).push_back(ms);
}

// Every reconnect is timed whether it opened or not; a failure only adds to the count, so
// reconnected.size() minus reconnectsFailed is how many opened.
void noteReconnect(double ms, bool ok) {
    auto& taps = inspline::statementTaps();
    taps.reconnected.push_back(ms);
    taps.reconnectsFailed += ok ? 0 : 1;
}

void timedRunResultUpdate(const std::string& text) {
    timed([&] { realRunResultUpdate(text); }, noteWritten);
}

// Uses the same note as the overload without a connection, so writes on both connections share one
// list.
void timedRunResultUpdateOn(inspline::ResultsConnection& on, const std::string& text) {
    timed([&] { realRunResultUpdateOn(on, text); }, noteWritten);
}

void timedReopenResultsDatabase() {
    timed([] { realReopenResultsDatabase(); }, noteReconnect);
}

void timedReopenResultsDatabaseOn(inspline::ResultsConnection& on) {
    timed([&] { realReopenResultsDatabaseOn(on); }, noteReconnect);
}
