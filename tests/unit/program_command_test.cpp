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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(programCommandOf(c.arguments).kind, c.kind)
            << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    }
    EXPECT_EQ(programCommandOf(Args{"/report", "B-KX 4127"}).report->plate, "B-KX 4127");
}

TEST(ProgramCommand, RefusesAnUnknownSwitchOrExtraArguments) {
    for (const Args& arguments : {Args{"/verison"}, Args{"/version", "2"},
                                  Args{"/setup-database", "now"}, Args{"/report"}}) {
        EXPECT_THROW(programCommandOf(arguments), platform::Exception) << arguments[0];
    }
}

} // namespace
} // namespace inspline
