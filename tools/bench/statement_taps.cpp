#include "tools/bench/statement_taps.h"

#include <chrono>

namespace inspline {

StatementTaps& statementTaps() {
    static StatementTaps taps;
    return taps;
}

} // namespace inspline

// The linker's names of the two functions (g++, libstdc++'s string): a call of the real one is
// a call of __real_NAME, and the line's calls of NAME come to __wrap_NAME.
void realRunResultStatement(const std::string& statement) asm(
    "__real__ZN8inspline18runResultStatementERKNSt7__cxx1112basic_stringIcSt11char_"
    "traitsIcESaIcEEE");
void tappedRunResultStatement(const std::string& statement) asm(
    "__wrap__ZN8inspline18runResultStatementERKNSt7__cxx1112basic_stringIcSt11char_"
    "traitsIcESaIcEEE");
void realRunStatement(const std::string& text) asm(
    "__real__ZN8inspline12runStatementERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE");
void timedRunStatement(const std::string& text) asm(
    "__wrap__ZN8inspline12runStatementERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE");

void tappedRunResultStatement(const std::string& statement) {
    if (const auto& issued = inspline::statementTaps().issued) {
        issued(statement);
    }
    realRunResultStatement(statement);
}

// The stations' results are their updates; the booking's set-up of the rows is not timed. A
// statement that fails (the server away) is not a time the server took.
void timedRunStatement(const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    realRunStatement(text);
    const auto end = std::chrono::steady_clock::now();
    if (text.find_first_not_of(' ') == text.find("update")) {
        inspline::statementTaps().serverMilliseconds.push_back(
            std::chrono::duration<double, std::milli>(end - start).count());
    }
}
