/*
 * Checks the compiler and evaluator for plural expressions, the formulas over n that choose a
 * plural form. Valid texts are compiled once and evaluated over many n against the same formula
 * compiled as C++. Invalid texts must report a syntax problem and the offset where it lies. The
 * remaining tests go up to and past the bounds on nesting, value stack and text length, where
 * compilation has to fail with a specific problem instead of giving a program.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plural_expression.h"

namespace {

using qz::compile_plural_expression;
using qz::plural_problem;

constexpr unsigned long most = std::numeric_limits<unsigned long>::max();

// n from 0 to 300 and values where arithmetic on unsigned long wraps.
std::vector<unsigned long> sample_ns() {
    std::vector<unsigned long> ns;
    for (unsigned long n = 0; n <= 300; ++n) ns.push_back(n);
    // These lie around powers of two and at the top of the type. With n = most, n + 1 wraps to 0,
    // and the program has to wrap just as the C++ reference does.
    for (unsigned long n : {1023ul, 1024ul, 1025ul, 65535ul, 65536ul, 1000000ul, 2147483647ul,
                            2147483648ul, 4294967295ul, most / 2, most / 2 + 1, most - 1, most}) {
        ns.push_back(n);
    }
    return ns;
}

// The reference is a plain function pointer, which a lambda without captures converts to.
struct expression_case {
    const char* text;
    unsigned long (*reference)(unsigned long n);
};

// The parameter is marked maybe_unused because some expressions, such as a lone constant, never
// read n.
#define C_EXPRESSION(text) []([[maybe_unused]] unsigned long n) -> unsigned long { return (text); }

// Each text next to the same expression written in C, precedence and
// associativity included; divisions by zero written out as 0.
const expression_case expression_cases[] = {
    {"n", C_EXPRESSION(n)},
    {"0000012", C_EXPRESSION(12)},
    {" \t n \t+\t1 ", C_EXPRESSION(n + 1)},
    {"10 - 4 - 3", C_EXPRESSION(10ul - 4 - 3)},
    {"100 / 10 / 5", C_EXPRESSION(100ul / 10 / 5)},
    {"2 + 3 * 4 % 5", C_EXPRESSION(2ul + 3 * 4 % 5)},
    {"(2 + 3) * 4", C_EXPRESSION((2ul + 3) * 4)},
    {"n - 1", C_EXPRESSION(n - 1)},
    {"n * n * n + n", C_EXPRESSION(n* n* n + n)},
    {"n * 1000000007 % 1000", C_EXPRESSION(n * 1000000007ul % 1000)},
    {"2 - n * 3", C_EXPRESSION(2 - n * 3)},
    {"!n", C_EXPRESSION(!n)},
    {"!!n + 1", C_EXPRESSION(!!n + 1)},
    {"!n == 0", C_EXPRESSION((!n) == 0)},
    {"!n * 7", C_EXPRESSION(!n * 7)},
    {"n < 5 == 1", C_EXPRESSION((n < 5) == 1)},
    {"1 == n < 5", C_EXPRESSION(1 == (n < 5))},
    {"n <= 5 != n >= 5", C_EXPRESSION((n <= 5) != (n >= 5))},
    {"n > 3 + 2", C_EXPRESSION(n > 3 + 2)},
    {"n > 3 && n < 7 || n == 10", C_EXPRESSION((n > 3 && n < 7) || n == 10)},
    {"n == 1 || n == 2 && n == 3", C_EXPRESSION(n == 1 || (n == 2 && n == 3))},
    {"n % 10 && 0 || n", C_EXPRESSION(((n % 10) && 0) || n)},
    {"n ? 1 : 2 ? 3 : 4", C_EXPRESSION(n   ? 1
                                       : 2 ? 3
                                           : 4)},
    {"n % 2 ? 1 : n % 3 ? 2 : 3", C_EXPRESSION(n % 2   ? 1
                                               : n % 3 ? 2
                                                       : 3)},
    {"n ? n == 1 ? 10 : 20 : 30", C_EXPRESSION(n ? (n == 1 ? 10 : 20) : 30)},
    {"(n > 5 ? n : 5) * 2", C_EXPRESSION((n > 5 ? n : 5) * 2)},
    {"n > 5 || n < 2 ? n - 1 : n + 1", C_EXPRESSION((n > 5 || n < 2) ? n - 1 : n + 1)},
    {"n == 0 ? 0 : 100 / n", C_EXPRESSION(n == 0 ? 0 : 100 / n)},
    {"n / 0", C_EXPRESSION(0)},
    {"n % 0", C_EXPRESSION(0)},
    {"n / (n - 7)", C_EXPRESSION(n == 7 ? 0 : n / (n - 7))},
    {"n % (n % 3)", C_EXPRESSION(n % 3 == 0 ? 0 : n % (n % 3))},
    {"n != 0 && 10 / n", C_EXPRESSION(n != 0 && 10 / n != 0)},
    {"4294967296 + 5", C_EXPRESSION(static_cast<unsigned long>(4294967296ull) + 5)},
    {"18446744073709551616 + 5", C_EXPRESSION(5)},
    {"18446744073709551615 == n",
     C_EXPRESSION(static_cast<unsigned long>(18446744073709551615ull) == n)},
};

TEST(PluralExpression, EvaluatesAsTheSameExpressionInC) {
    const std::vector<unsigned long> ns = sample_ns();
    for (const expression_case& c : expression_cases) {
        SCOPED_TRACE(c.text);
        // One compiled program serves every n, so evaluating it must not change later results.
        qz::plural_compilation compiled = compile_plural_expression(c.text);
        ASSERT_EQ(compiled.problem, plural_problem::none);
        for (unsigned long n : ns) {
            ASSERT_EQ(compiled.program.evaluate(n), c.reference(n)) << "n = " << n;
        }
    }
}

TEST(PluralExpression, EmptyProgramGivesZero) {
    EXPECT_EQ(qz::plural_program().evaluate(0), 0u);
    EXPECT_EQ(qz::plural_program().evaluate(most), 0u);
}

struct syntax_case {
    std::string_view text;
    size_t offset;  // where the offending token starts; the length: at the end
};

// Offsets count bytes from 0, blanks included: "n ? 1 : " ends where an operand is due, so its
// offset is its length, 8, while in "n => 1" the operator at 2 is at fault. The last case gives
// its length explicitly so that the NUL belongs to the text.
const syntax_case syntax_cases[] = {
    {"", 0},
    {"   ", 3},
    {"(n != 1", 7},
    {"n != 1)", 6},
    {"((n)", 4},
    {"n !=", 4},
    {"n + * 2", 4},
    {"n ? 1", 5},
    {"n ? 1 : ", 8},
    {"n : 1", 2},
    {"n ? : 1", 4},
    {"n = 1", 2},
    {"n & 1", 2},
    {"n | 1", 2},
    {"n => 1", 2},
    {"-n", 0},
    {"n1", 1},
    {"1 2", 2},
    {"n n", 2},
    {"()", 1},
    {"x", 0},
    {"N", 0},
    {"n != x", 5},
    {"(n != 1)\r", 8},
    {"n\xc2\xa0!= 1", 1},
    {"n;", 1},
    {"n\n", 1},
    {std::string_view("n\0", 2), 1},
};

TEST(PluralExpression, SyntaxErrorsSayWhere) {
    for (const syntax_case& c : syntax_cases) {
        SCOPED_TRACE(std::string(c.text));
        qz::plural_compilation compiled = compile_plural_expression(c.text);
        EXPECT_EQ(compiled.problem, plural_problem::syntax);
        EXPECT_EQ(compiled.error_offset, c.offset);
        // Evaluating after a failure is allowed and gives 0, as for an empty program.
        EXPECT_EQ(compiled.program.evaluate(3), 0u) << "a failed compilation holds no program";
    }
}

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(PluralExpression, NestingIsBounded) {
    const size_t deepest = qz::plural_max_nesting;
    // Parentheses and '!' are both held to the same limit. '!' has nothing to close, hence the
    // empty second string.
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"(", ")"}, {"!", ""}}) {
        SCOPED_TRACE(open);
        std::string inside = repeated(open, deepest) + "n" + repeated(close, deepest);
        qz::plural_compilation compiled = compile_plural_expression(inside);
        ASSERT_EQ(compiled.problem, plural_problem::none);
        // Parentheses leave 7 as it is. Each '!' flips between 0 and 1, so an even number of them
        // turns 7 into 1 and an odd number into 0.
        unsigned long expected = open == "(" ? 7 : deepest % 2 == 0 ? 1 : 0;
        EXPECT_EQ(compiled.program.evaluate(7), expected);

        std::string deeper = repeated(open, deepest + 1) + "n" + repeated(close, deepest + 1);
        EXPECT_EQ(compile_plural_expression(deeper).problem, plural_problem::too_deep);
    }
    // Far too deep, and broken after the point where it became too deep.
    std::string many = repeated("(", 500) + "n";
    // The closing parentheses are missing too, but the depth is exceeded first and is the problem
    // reported.
    EXPECT_EQ(compile_plural_expression(many).problem, plural_problem::too_deep);
}

// n==0 ? 0 : n==1 ? 1 : ... : links: every '?:' level holds two values.
std::string conditional_chain(unsigned links) {
    std::string text;
    for (unsigned i = 0; i < links; ++i) {
        text += "n==" + std::to_string(i) + " ? " + std::to_string(i) + " : ";
    }
    // The last number is the value when no comparison holds: two links give "n==0 ? 0 : n==1 ? 1 :
    // 2".
    return text + std::to_string(links);
}

TEST(PluralExpression, ValueStackIsBounded) {
    qz::plural_compilation twenty = compile_plural_expression(conditional_chain(20));
    ASSERT_EQ(twenty.problem, plural_problem::none);
    for (unsigned long n = 0; n < 30; ++n) EXPECT_EQ(twenty.program.evaluate(n), n < 20 ? n : 20);
    EXPECT_EQ(twenty.program.evaluate(most), 20u);
    // The chain has no parentheses or '!', so nested conditionals alone can reach a limit. It lies
    // somewhere above 20 links and is passed by 40.
    EXPECT_EQ(compile_plural_expression(conditional_chain(40)).problem, plural_problem::too_deep);
}

TEST(PluralExpression, LengthIsBounded) {
    // n+n+...+n, padded with a blank to exactly the longest length.
    std::string longest = "n" + repeated("+n", (qz::plural_max_expression_length - 2) / 2);
    // With a limit of 10, for example, "n" and four "+n" make 9 characters, and one blank fills up
    // the tenth.
    longest.resize(qz::plural_max_expression_length, ' ');
    qz::plural_compilation compiled = compile_plural_expression(longest);
    ASSERT_EQ(compiled.problem, plural_problem::none);
    // One term for the leading n and one for each "+n" after it; in the example with a limit of 10
    // that is 5.
    const unsigned long terms = (qz::plural_max_expression_length - 2) / 2 + 1;
    // For the large values the sum wraps. Repeated addition and the single multiplication still
    // agree, since both are taken modulo the range of unsigned long.
    for (unsigned long n : {0ul, 1ul, 3ul, most / 3, most}) {
        EXPECT_EQ(compiled.program.evaluate(n), terms * n) << "n = " << n;
    }
    // Blanks count towards the length, so a single trailing one is enough to exceed it although
    // the expression is unchanged.
    EXPECT_EQ(compile_plural_expression(longest + " ").problem, plural_problem::too_long);
    EXPECT_EQ(compile_plural_expression(repeated("n+", 50000) + "n").problem,
              plural_problem::too_long);
}

}  // namespace
