#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qz {

// Limits on a Plural-Forms expression. Rules of real catalogs stay far below
// them: the longest common one (Arabic, six forms) is under 200 bytes and
// nests about ten levels deep.
constexpr size_t plural_max_expression_length = 1024;
// Levels of parentheses, '!', '?:' branches and right operands of binary
// operators; bounds the compiler's recursion.
constexpr unsigned plural_max_nesting = 64;
// Values the evaluator holds at once; a long chain of '?:' reaches it first.
constexpr unsigned plural_max_stack = 64;

class plural_compiler;

// A compiled plural expression: postfix steps over a fixed-size value stack
// whose use the compiler has bounded, so evaluation needs no checks.
class plural_program {
public:
    // The empty program: 0 for every n.
    plural_program() = default;

    // The expression's value for n with C's unsigned long arithmetic
    // (wrapping); comparisons and logical operators give 0 or 1, and a
    // division or remainder by zero gives 0. Does not allocate.
    unsigned long evaluate(unsigned long n) const noexcept;

private:
    friend class plural_compiler;

    enum class opcode : uint8_t {
        push_n,
        push_number,
        logical_not,
        multiply,
        divide,
        remainder,
        add,
        subtract,
        less,
        greater,
        less_equal,
        greater_equal,
        equal,
        not_equal,
        logical_and,
        logical_or,
        select,  // condition, then-value, else-value
    };
    struct step {
        unsigned long number;  // push_number; a binary operator's right operand when immediate
        opcode code;
        bool immediate;  // binary operators: the right operand is `number`, not on the stack
    };
    std::vector<step> steps_;
};

enum class plural_problem : uint8_t {
    none,
    syntax,    // at error_offset
    too_deep,  // plural_max_nesting or plural_max_stack exceeded
    too_long,  // more than plural_max_expression_length bytes
};

struct plural_compilation {
    plural_program program;  // empty unless problem is none
    plural_problem problem = plural_problem::none;
    size_t error_offset = 0;  // syntax: where the offending token starts (the length: at the end)
};

// Compiles GNU gettext's plural expression language: n, decimal numbers, '!',
// * / %, + -, < > <= >=, == !=, &&, ||, ?: and parentheses with C's
// precedence; blanks are ' ' and '\t'. `text` is the expression alone, cut
// where the header ends it (';', '\n', NUL). May throw std::bad_alloc.
plural_compilation compile_plural_expression(std::string_view text);

}  // namespace qz
