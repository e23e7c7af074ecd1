// A read error on standard input is a failure, not the end of the input:
// wherever it comes, the program says so on standard error, writes nothing
// on standard output and exits with 1, instead of a header of the rules
// read before it.
#include "failing_input.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// 128 rules with distinct patterns, one a line.
std::string distinct_rules() {
    const char* instructions[] = {"ADD", "SUB", "MUL", "DIV", "MOD", "NEG", "ABS", "SEXT"};
    const char* operands[] = {"C_BOOL",  "C_U8", "C_U16", "C_U32", "C_U64", "C_ADDR",
                              "C_CHAR",  "C_I8", "C_I16", "C_I32", "C_I64", "C_DOUBLE",
                              "C_FLOAT", "EQ",   "NE",    "LT"};
    std::string text;
    for (const char* instruction : instructions)
        for (const char* operand : operands)
            text += std::string("ZT_FOLD(") + instruction + "(" + operand + "))\n";
    return text;
}

TEST(InputErrors, SameRulesWithoutReadErrorMakeAHeader) {
    int input_fd = input_holding(distinct_rules());
    program_run r = run_foldhashgen(input_fd);
    close(input_fd);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_NE(r.output.find("\tZT_RULE_1,\n"), std::string::npos);
    EXPECT_NE(r.output.find("\tZT_RULE_128,\n\t_ZT_RULE_LAST\n"), std::string::npos);
}

TEST(InputErrors, ReadErrorFailsTheRun) {
    const struct {
        const char* name;
        std::string before_error;
    } cases[] = {
        {"before any input", ""},
        {"after 128 rules, at a line boundary", distinct_rules()},
        {"in the middle of a rule", distinct_rules() + "ZT_FOLD(ADD(C_I"},
        {"after a rule and its carriage return", distinct_rules() + "ZT_FOLD(SEXT(GE))\r"},
    };
    for (const auto& c : cases) {
        failing_input input = make_failing_input(c.before_error);
        program_run r = run_foldhashgen(input.read_fd);
        close_failing_input(input);
        EXPECT_EQ(r.exit_code, 1) << c.name;
        EXPECT_EQ(r.errors, "ERROR: Cannot read input\n") << c.name;
        EXPECT_EQ(r.output, "") << c.name;
    }
}

}  // namespace
