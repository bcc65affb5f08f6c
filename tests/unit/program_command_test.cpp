/*
 * Tests programCommandOf, which turns the argument list into a ProgramCommand. No argument or a
 * plain word runs the line, and a switch starting with / or - in any letter case picks version,
 * setup-database, report or verify. Wrong input is refused with a platform::Exception whose
 * message carries the reason and the usage text. The /verify cases compare the whole parsed
 * VerifyRequest, including the date defaults and the seal normalisation.
 */
#include "core/program_command.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {
namespace {

using Args = std::vector<std::string>;
using Kind = ProgramCommand::Kind;

TEST(ProgramCommand, TakesEachSwitchInAnyCase) {
    const struct {
        Args arguments;
        Kind kind;
    } cases[] = {
        {Args{}, Kind::runLine},
        {Args{"station-a"}, Kind::runLine},
        {Args{"/version"}, Kind::version},
        {Args{"-VERSION"}, Kind::version},
        {Args{"/setup-database"}, Kind::setupDatabase},
        {Args{"-Setup-Database"}, Kind::setupDatabase},
        {Args{"/report", "B-KX 4127"}, Kind::report},
        {Args{"-Verify"}, Kind::verify},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(programCommandOf(c.arguments).kind, c.kind)
            << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    }
    // The plate is the second argument as it stands, space included, reached through report with
    // ->.
    EXPECT_EQ(programCommandOf(Args{"/report", "B-KX 4127"}).report->plate, "B-KX 4127");
}

TEST(ProgramCommand, RefusesAnUnknownSwitchOrExtraArguments) {
    // A misspelt switch, an extra argument after a switch that takes none, and /report without its
    // plate are all refused.
    for (const Args& arguments : {Args{"/verison"}, Args{"/version", "2"},
                                  Args{"/setup-database", "now"}, Args{"/report"}}) {
        EXPECT_THROW(programCommandOf(arguments), platform::Exception) << arguments[0];
    }
    try {
        programCommandOf(Args{"/verison"});
    } catch (const platform::Exception& e) {
        // Even an unknown switch gets the full /verify usage in its message.
        EXPECT_NE(e.message().find("/verify [--line N] [--from TIME] [--to TIME] [--seal HEX]... "
                                   "[--report FILE]"),
                  std::string::npos)
            << e.message();
    }
}

// These are two valid 64-character hexadecimal seals; sealB mixes upper and lower case.
const std::string sealA(64, 'a');
const std::string sealB = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789ABCDEF";

VerifyRequest verifyOf(std::optional<int> line, TestWindow window, std::vector<std::string> seals,
                       std::optional<std::string> reportFile) {
    // The fields are given by position: line, time window, seals, report file.
    return {line, window, std::move(seals), std::move(reportFile)};
}

// A date alone stretches to the whole day: --from 2026-12-14 becomes 00:00:00 and --to the same
// date becomes 23:59:59, while full times are kept to the second. Seals may repeat, keep their
// order and come back lower-cased. The report name keeps its space and umlaut.
TEST(ProgramCommand, VerifyTakesItsOptionsInAnyOrder) {
    using platform::DateTime;
    const struct {
        Args arguments;
        VerifyRequest request;
    } cases[] = {
        {Args{"/verify"}, {}},
        {Args{"-VERIFY", "--line", "2"}, verifyOf(2, {}, {}, std::nullopt)},
        {Args{"/verify", "--to", "2026-12-14", "--from", "2026-12-14"},
         verifyOf(std::nullopt,
                  {DateTime{2026, 12, 14, 0, 0, 0}, DateTime{2026, 12, 14, 23, 59, 59}}, {},
                  std::nullopt)},
        {Args{"/verify", "--From", "2026-12-14 08:10:00", "--TO", "2026-12-14 09:00:30"},
         verifyOf(std::nullopt,
                  {DateTime{2026, 12, 14, 8, 10, 0}, DateTime{2026, 12, 14, 9, 0, 30}}, {},
                  std::nullopt)},
        {Args{"/verify", "--seal", sealB, "--report", "Prüfung 1.html", "--seal", sealA},
         verifyOf(std::nullopt, {},
                  {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", sealA},
                  "Prüfung 1.html")},
    };
    for (const auto& c : cases) {
        const ProgramCommand command = programCommandOf(c.arguments);
        EXPECT_EQ(command.kind, Kind::verify) << c.arguments.size();
        EXPECT_EQ(command.verify, c.request) << c.arguments.size();
    }
}

// Each case must fail with its own reason and the /verify usage. The cases are a line of 0 or one
// with trailing letters, an impossible date such as 30 February, --to before --from, a seal of 63
// characters or of non-hex letters, an empty report name, a repeated --line or --report, and an
// unknown option or bare word.
TEST(ProgramCommand, VerifyRefusesWrongOptionsWithItsUsage) {
    const struct {
        Args arguments;
        const char* reason;
    } cases[] = {
        {Args{"/verify", "--line"}, "--line without its value"},
        {Args{"/verify", "--line", "0"}, "\"0\" is no line number"},
        {Args{"/verify", "--line", "2a"}, "\"2a\" is no line number"},
        {Args{"/verify", "--line", "1", "--line", "2"}, "--line given twice"},
        {Args{"/verify", "--from", "yesterday"}, "\"yesterday\" is no date and time"},
        {Args{"/verify", "--to", "2026-02-30"}, "\"2026-02-30\" is no date and time"},
        {Args{"/verify", "--from", "2026-12-15", "--to", "2026-12-14"}, "--to is before --from"},
        {Args{"/verify", "--seal", sealA.substr(1)}, "is no seal: a seal is 64 hexadecimal"},
        {Args{"/verify", "--seal", std::string(64, 'g')}, "is no seal"},
        {Args{"/verify", "--report", ""}, "--report without a file"},
        {Args{"/verify", "--report", "a.html", "--report", "b.html"}, "--report given twice"},
        {Args{"/verify", "--verbose", "1"}, "unknown option --verbose"},
        {Args{"/verify", "all"}, "unknown option all"},
        {Args{"/verify", "--seal"}, "--seal without its value"},
    };
    for (const auto& c : cases) {
        try {
            programCommandOf(c.arguments);
            // A case that parses without error counts as a failure of its own, named by its
            // reason.
            ADD_FAILURE() << c.reason << ": taken";
        } catch (const platform::Exception& e) {
            EXPECT_NE(e.message().find(c.reason), std::string::npos) << e.message();
            EXPECT_NE(e.message().find("usage: inspline /verify"), std::string::npos)
                << e.message();
        }
    }
}

} // namespace
} // namespace inspline
