/*
 * Checks that opcode names map to ids and that the text of a rule packs into one integer key. A
 * fixture loads the name table afresh for each test, and the pattern tests build on it, taking
 * lines and expected keys from two tables. A key holds three 7-bit ids: the operation in the low
 * bits, then the first and the second operand. Key 0 stands for rejection.
 */
#include "opcode_vocabulary.h"
#include "rule_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Vocabulary : public ::testing::Test {
protected:
    name_table opcode_names = load_opcode_names();
    void TearDown() override { name_table_free(&opcode_names); }
};

// A name that is not found has value 0, so it comes out as id -1. Aliases share an id: C_INTPTR
// gives 11, the same as C_I64.
TEST_F(Vocabulary, IdsAreValuesMinusOne) {
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {
        {"NOP", 0},      {"C_BOOL", 1},     {"C_I32", 10},    {"C_I64", 11},
        {"C_U64", 5},    {"ADD", 26},       {"SUB", 27},      {"LOAD_v", 87},
        {"STORE_v", 89}, {"EXITCALL", 120}, {"C_INTPTR", 11}, {"C_UINTPTR", 5},
        {"AD", -1},      {"ADDX", -1},      {"add", -1},      {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            opcode_id(&opcode_names, c.name, static_cast<uint32_t>(std::string(c.name).size())),
            c.id)
            << c.name;
}

// The names in their listed order, numbered from 1, then the two aliases;
// names are referenced, not copied.
TEST_F(Vocabulary, LoadsEveryNameInOrder) {
    EXPECT_EQ(opcode_names.entry_count, 123u);
    EXPECT_EQ(opcode_names.arena, nullptr);
    EXPECT_STREQ(name_table_text_at(&opcode_names, 0), "NOP");
    EXPECT_STREQ(name_table_text_at(&opcode_names, 26), "ADD");
    EXPECT_STREQ(name_table_text_at(&opcode_names, 120), "EXITCALL");
    EXPECT_STREQ(name_table_text_at(&opcode_names, 121), "C_INTPTR");
    EXPECT_STREQ(name_table_text_at(&opcode_names, 122), "C_UINTPTR");
    for (int32_t i = 0; i < 121; ++i)
        EXPECT_EQ(opcode_names.entries[i].value, static_cast<uint32_t>(i + 1));
}

struct pattern_case {
    const char* line;
    uint32_t key;
};

class RulePattern : public Vocabulary, public ::testing::WithParamInterface<pattern_case> {};

TEST_P(RulePattern, Parses) {
    EXPECT_EQ(parse_rule_pattern(&opcode_names, GetParam().line), GetParam().key)
        << '"' << GetParam().line << '"';
}

// ADD is 26 and C_I32 is 10: 26 + (10 << 7) + (10 << 14) = 0x1a + 0x500 + 0x28000 = 0x2851a. An
// operand that is `_`, NOP or left out adds 0, so these give the same key. Text after the closing
// parenthesis is ignored.
const pattern_case accepted[] = {
    {"ZT_FOLD(ADD)", 0x1a},
    {"ZT_FOLD(ADD(C_I32, C_I32))", 0x2851a},
    {"ZT_FOLD( ADD ( C_I32 , _ ) )", 0x51a},
    {"ZT_FOLD(\t ADD\t(\tC_I32\t,\t_ \t)\t)", 0x51a},
    {"ZT_FOLD(ADD(_))", 0x1a},
    {"ZT_FOLD(ADD(_, _))", 0x1a},
    {"ZT_FOLD(ADD(NOP, NOP))", 0x1a},
    {"ZT_FOLD(ADD(C_INTPTR, C_UINTPTR))", 0x1459a},
    {"ZT_FOLD(ADD(C_I64, C_U64))", 0x1459a},
    {"ZT_FOLD(NOP(C_BOOL))", 0x80},
    {"ZT_FOLD(ADD(_, C_I32))", 0x2801a},
    {"ZT_FOLD(EXITCALL(EXITCALL, EXITCALL))", 0x1e3c78},
    {"ZT_FOLD(ADD(C_I32, C_I32)) { return fold(op1, op2); }", 0x2851a},
    {"ZT_FOLD(ADD(C_I32, C_I32))\r", 0x2851a},
    {"ZT_FOLD(ADD)garbage ( ,", 0x1a},
};

// Plain NOP would pack to 0, the value that means no rule, so it is rejected, while NOP(C_BOOL) is
// 0x80 and passes. LOAD_v has an id but is refused both as operation and as operand.
const pattern_case rejected[] = {
    {"ZT_FOLD(", 0},
    {"ZT_FOLD()", 0},
    {"ZT_FOLD(NOP)", 0},
    {"ZT_FOLD(NOP(_, _))", 0},
    {"ZT_FOLD(NOP(NOP))", 0},
    {"ZT_FOLD(add)", 0},
    {"ZT_FOLD(Add)", 0},
    {"ZT_FOLD(1ADD)", 0},
    {"ZT_FOLD(LOAD_v(C_I32))", 0},
    {"ZT_FOLD(STORE_v)", 0},
    {"ZT_FOLD(VLOAD_v)", 0},
    {"ZT_FOLD(VSTORE_v(_, _))", 0},
    {"ZT_FOLD(ADD(LOAD_v))", 0},
    {"ZT_FOLD(ADD(C_I32)", 0},
    {"ZT_FOLD(ADD(C_I32, C_I32)", 0},
    {"ZT_FOLD(ADD()", 0},
    {"ZT_FOLD(ADD())", 0},
    {"ZT_FOLD(ADD(, C_I32))", 0},
    {"ZT_FOLD(ADD(C_I32, ))", 0},
    {"ZT_FOLD(ADD(_X))", 0},
    {"ZT_FOLD(ADD(C_I32, C_I32, C_I32))", 0},
    {"ZT_FOLD(ADD C_I32)", 0},
    {"ZT_FOLD(ADD(C_I32 C_I32))", 0},
    {"ZT_FOLD(ADDX)", 0},
    {"ZT_FOLD(ADD_)", 0},
    {"ZT_FOLD(ADD(C_I32X))", 0},
    {"ZT_FOLD(ADD(c_i32))", 0},
    {"ZT_FOLD(ADD(C_I32,\rC_I32))", 0},
    {"ZT_FOLD(ADD\f)", 0},
    {"ZT_FOLD(ADD(C_I32, C_I32)\n)", 0},
    {"ZT_FOLD(\vADD)", 0},
};

INSTANTIATE_TEST_SUITE_P(Accepted, RulePattern, ::testing::ValuesIn(accepted));
INSTANTIATE_TEST_SUITE_P(Rejected, RulePattern, ::testing::ValuesIn(rejected));

// Both names begin with a known opcode, so a parser that cut them to a fixed length must still not
// take them for a match.
TEST_F(Vocabulary, OverlongIdentifierIsRejected) {
    std::string line = "ZT_FOLD(ADD" + std::string(5000, 'D') + ")";
    EXPECT_EQ(parse_rule_pattern(&opcode_names, line.c_str()), 0u);
    line = "ZT_FOLD(ADD(C_I32" + std::string(5000, '_') + "))";
    EXPECT_EQ(parse_rule_pattern(&opcode_names, line.c_str()), 0u);
}

}  // namespace
