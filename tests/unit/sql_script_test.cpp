/*
 * Checks that sqlStatements splits a script only at semicolons outside quotes, comments, dollar
 * quotes and trigger bodies, drops those semicolons, and drops any piece that holds only blanks or
 * a comment. Pieces keep their surrounding whitespace and inner comments, so they compare
 * character for character.
 */
#include "db/sql_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {
namespace {

using Texts = std::vector<std::string>;

// A doubled quote stays inside its string, and a line comment ends only at its newline. A
// trigger's body runs to the end that matches its begin, past any case ... end inside it. A
// trigger with no begin ends at its first semicolon.
TEST(SqlScript, SplitsAtTheSemicolonsThatEndStatements) {
    const struct {
        const char* text;
        Texts statements;
    } cases[] = {
        {"select 1", {"select 1"}},
        {"select 1; select 2;", {"select 1", " select 2"}},
        {"update t set a='x;y'; select \"a;b\"", {"update t set a='x;y'", " select \"a;b\""}},
        {"insert into t values('it''s; fine')", {"insert into t values('it''s; fine')"}},
        {"select 1; -- closing words; more\n", {"select 1"}},
        {"select 1 -- a; b\n; select 2", {"select 1 -- a; b\n", " select 2"}},
        {" ;\n; select 2 ;", {" select 2 "}},
        // A function body in dollar quotes, plain and tagged; $1 is a parameter.
        {"create function f() returns int as $$ begin; return 1; end; $$ language plpgsql; "
         "select 2",
         {"create function f() returns int as $$ begin; return 1; end; $$ language plpgsql",
          " select 2"}},
        {"select $q$a;$$;b$q$; select $1;", {"select $q$a;$$;b$q$", " select $1"}},
        // A trigger's body, with a case ... end of its own.
        {"create trigger g before delete on t begin select raise(abort, 'no; never'); "
         "select case when 1 then 2 end; end; select 3",
         {"create trigger g before delete on t begin select raise(abort, 'no; never'); "
          "select case when 1 then 2 end; end",
          " select 3"}},
        {"create temp trigger g after insert on t begin delete from u; end;",
         {"create temp trigger g after insert on t begin delete from u; end"}},
        // begin outside a trigger is a statement of its own.
        {"begin; select 1; end;", {"begin", " select 1", " end"}},
        {"create trigger g before update or delete on t for each row execute function f(); "
         "select 1",
         {"create trigger g before update or delete on t for each row execute function f()",
          " select 1"}},
    };
    for (const auto& c : cases) {
        // The script in the failure message names the case that broke.
        EXPECT_EQ(sqlStatements(c.text), c.statements) << c.text;
    }
}

// An unclosed quote or dollar quote runs to the end of the text, so no semicolon after it splits.
TEST(SqlScript, KeepsAnUnclosedQuoteToTheEnd) {
    EXPECT_EQ(sqlStatements("select 'a; b"), Texts{"select 'a; b"});
    EXPECT_EQ(sqlStatements("select $$a; b"), Texts{"select $$a; b"});
    EXPECT_TRUE(sqlStatements("  \n-- only a comment\n").empty());
}

} // namespace
} // namespace inspline
