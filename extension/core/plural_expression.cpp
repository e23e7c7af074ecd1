/*
 * Turns the text of a plural expression into postfix steps and runs them for a given n. The
 * compiler's advance() keeps one token ahead in current_, while conditional(), binary() and
 * operand() descend over the grammar and emit() appends each step once its operands are out. The
 * first failure sets problem_ and travels up as false, so parsing stops there. evaluate() walks
 * the finished steps over a local array and needs no bounds checks, because emit() has already
 * counted the height those steps can reach.
 */
#include "plural_expression.h"

#include <utility>

namespace qz {

// Precedence climbing over GNU's tokens, emitting postfix steps. Each
// recursion goes through `operand` with a larger depth, which bounds it; the
// stack height of the emitted program is followed step by step (a number
// folded into its operator's step still counts, so it is an upper bound).
class plural_compiler {
public:
    explicit plural_compiler(std::string_view text) : text_(text) {}

    plural_compilation compile() {
        plural_compilation result;
        if (text_.size() > plural_max_expression_length) {
            result.problem = plural_problem::too_long;
            return result;
        }
        // The parsing methods expect current_ to hold the first unread token, so one is read
        // before they start.
        advance();
        // Text may be left over after a complete expression: in "n 1" the parse stops after n, and
        // the number at offset 2 is the error. When conditional() failed, problem_ is already set
        // and must not be overwritten.
        if (conditional(0) && current_.kind != token_kind::end) syntax_error();
        result.problem = problem_;
        result.error_offset = error_offset_;
        // After a failure steps_ may hold half an expression, which evaluate() could not run, so
        // the result keeps its empty program.
        if (problem_ == plural_problem::none) result.program.steps_ = std::move(steps_);
        return result;
    }

private:
    using opcode = plural_program::opcode;

    enum class token_kind : uint8_t {
        end,
        number,
        variable,
        logical_not,
        binary,
        question,
        colon,
        open,
        close,
        invalid,
    };
    struct token {
        token_kind kind = token_kind::end;
        opcode code = opcode::push_n;  // binary only
        unsigned long number = 0;      // number only
        size_t offset = 0;
    };

    // A higher number binds tighter. The default stands for multiply, divide and remainder, since
    // binary() asks only about binary tokens.
    static int precedence(opcode code) {
        switch (code) {
        case opcode::logical_or:
            return 1;
        case opcode::logical_and:
            return 2;
        case opcode::equal:
        case opcode::not_equal:
            return 3;
        case opcode::less:
        case opcode::greater:
        case opcode::less_equal:
        case opcode::greater_equal:
            return 4;
        case opcode::add:
        case opcode::subtract:
            return 5;
        default:
            return 6;
        }
    }

    // Consumes the byte only on a match, so the byte after a lone '<' or '!' is left for the next
    // token.
    bool next_is(char wanted) {
        if (at_ < text_.size() && text_[at_] == wanted) {
            ++at_;
            return true;
        }
        return false;
    }

    void set_binary(opcode code) {
        current_.kind = token_kind::binary;
        current_.code = code;
    }

    // Resetting current_ makes its kind `end` once the text runs out, however often this is called
    // there. The offset is taken after the blanks, so an error points at the token itself.
    void advance() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
        current_ = token{};
        current_.offset = at_;
        if (at_ == text_.size()) return;
        char c = text_[at_++];
        switch (c) {
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            unsigned long value = static_cast<unsigned long>(c - '0');
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                value = value * 10 + static_cast<unsigned long>(text_[at_++] - '0');
            }
            current_.kind = token_kind::number;
            current_.number = value;
            break;
        }
        case 'n':
            current_.kind = token_kind::variable;
            break;
        case '?':
            current_.kind = token_kind::question;
            break;
        case ':':
            current_.kind = token_kind::colon;
            break;
        case '(':
            current_.kind = token_kind::open;
            break;
        case ')':
            current_.kind = token_kind::close;
            break;
        case '!':
            if (next_is('=')) {
                set_binary(opcode::not_equal);
            } else {
                current_.kind = token_kind::logical_not;
            }
            break;
        case '=':
            if (next_is('=')) {
                set_binary(opcode::equal);
            } else {
                // A single '=' is no operator here. No parsing method accepts an invalid token, so
                // it ends as a syntax error at its offset, as a lone '&' or '|' does.
                current_.kind = token_kind::invalid;
            }
            break;
        case '&':
            if (next_is('&')) {
                set_binary(opcode::logical_and);
            } else {
                current_.kind = token_kind::invalid;
            }
            break;
        case '|':
            if (next_is('|')) {
                set_binary(opcode::logical_or);
            } else {
                current_.kind = token_kind::invalid;
            }
            break;
        case '<':
            set_binary(next_is('=') ? opcode::less_equal : opcode::less);
            break;
        case '>':
            set_binary(next_is('=') ? opcode::greater_equal : opcode::greater);
            break;
        case '*':
            set_binary(opcode::multiply);
            break;
        case '/':
            set_binary(opcode::divide);
            break;
        case '%':
            set_binary(opcode::remainder);
            break;
        case '+':
            set_binary(opcode::add);
            break;
        case '-':
            set_binary(opcode::subtract);
            break;
        default:
            current_.kind = token_kind::invalid;
            break;
        }
    }

    // Returns false so that a caller can report and give up in one statement; current_ must still
    // be the token that did not fit.
    bool syntax_error() {
        problem_ = plural_problem::syntax;
        error_offset_ = current_.offset;
        return false;
    }

    bool too_deep() {
        problem_ = plural_problem::too_deep;
        return false;
    }

    // Keeps height_ at the number of values held after this step: a push adds one, a binary
    // operator turns two into one, select turns three into one, and '!' changes nothing. Only a
    // push can pass the limit, so only pushes test it.
    bool emit(opcode code, unsigned long number = 0) {
        switch (code) {
        case opcode::push_n:
        case opcode::push_number:
            if (++height_ > plural_max_stack) return too_deep();
            break;
        case opcode::logical_not:
            break;
        case opcode::select:
            height_ -= 2;
            break;
        default:
            height_ -= 1;
            break;
        }
        // A number as right operand travels inside the operator's step.
        bool binary = code != opcode::push_n && code != opcode::push_number &&
                      code != opcode::logical_not && code != opcode::select;
        // The right operand was emitted last, so a push_number at the back means that operand is
        // just a number and can be merged: "n % 10 == 1" becomes push_n, remainder by 10, equal to
        // 1, three steps instead of five. steps_ is not empty here, as both operands came before.
        if (binary && steps_.back().code == opcode::push_number) {
            steps_.back() = plural_program::step{steps_.back().number, code, true};
            return true;
        }
        steps_.push_back(plural_program::step{number, code, false});
        return true;
    }

    // condition ? then : else, right-associative, lowest precedence.
    bool conditional(unsigned depth) {
        // Precedence 1 takes in every binary operator, so this reads the whole condition.
        if (!binary(1, depth)) return false;
        if (current_.kind != token_kind::question) return true;
        advance();
        if (!conditional(depth + 1)) return false;
        if (current_.kind != token_kind::colon) return syntax_error();
        advance();
        // Recursing here makes a chain group to the right. The condition and then-value stay on
        // the stack meanwhile, so each arm like "n == 1 ? 0 :" adds two to the height: 31 such
        // arms fit in 64 values, while the final value after 32 would be the 65th.
        if (!conditional(depth + 1)) return false;
        return emit(opcode::select);
    }

    // Binary operators of at least `lowest` precedence, left-associative.
    bool binary(int lowest, unsigned depth) {
        if (!operand(depth)) return false;
        while (current_.kind == token_kind::binary && precedence(current_.code) >= lowest) {
            opcode code = current_.code;
            advance();
            // Asking for one level more than the operator's own keeps its equals out of the right
            // operand: in "5 - 2 - 1" the inner call returns after 2, the subtraction is emitted,
            // and the loop goes on with 1, giving 2.
            if (!binary(precedence(code) + 1, depth + 1)) return false;
            if (!emit(code)) return false;
        }
        return true;
    }

    bool operand(unsigned depth) {
        if (depth > plural_max_nesting) return too_deep();
        switch (current_.kind) {
        case token_kind::variable:
            advance();
            return emit(opcode::push_n);
        case token_kind::number: {
            // Copied out before advance() overwrites current_.
            unsigned long number = current_.number;
            advance();
            return emit(opcode::push_number, number);
        }
        case token_kind::logical_not:
            advance();
            // Calling operand() rather than binary() ties '!' to the nearest value: "!n == 1"
            // means (!n) == 1.
            return operand(depth + 1) && emit(opcode::logical_not);
        case token_kind::open:
            advance();
            // Parentheses emit no step of their own; the order of the steps carries the grouping.
            if (!conditional(depth + 1)) return false;
            if (current_.kind != token_kind::close) return syntax_error();
            advance();
            return true;
        default:
            return syntax_error();
        }
    }

    std::string_view text_;
    size_t at_ = 0;
    token current_;
    std::vector<plural_program::step> steps_;
    unsigned height_ = 0;
    plural_problem problem_ = plural_problem::none;
    size_t error_offset_ = 0;
};

plural_compilation compile_plural_expression(std::string_view text) {
    return plural_compiler(text).compile();
}

unsigned long plural_program::evaluate(unsigned long n) const noexcept {
    unsigned long stack[plural_max_stack];
    // The answer of a program without steps; any other program overwrites it with its first push
    // and leaves its single result in the same place.
    stack[0] = 0;
    unsigned top = 0;  // values held
    // A binary operator's right operand; its left one stays on top for the result.
    auto right = [&](const step& s) { return s.immediate ? s.number : stack[--top]; };
    for (const step& s : steps_) {
        switch (s.code) {
        case opcode::push_n:
            stack[top++] = n;
            break;
        case opcode::push_number:
            stack[top++] = s.number;
            break;
        case opcode::logical_not:
            stack[top - 1] = !stack[top - 1];
            break;
        case opcode::select:
            // top now counts the condition as the last value, with the then-value and else-value
            // still lying at top and top + 1. With 1, 7, 9 on the stack, top goes from 3 to 1 and
            // stack[0] becomes 7.
            top -= 2;
            stack[top - 1] = stack[top - 1] != 0 ? stack[top] : stack[top + 1];
            break;
        case opcode::multiply: {
            // right() may lower top, so it runs in a statement of its own: only afterwards is
            // stack[top - 1] the left operand. The other binary cases keep this order.
            unsigned long r = right(s);
            stack[top - 1] *= r;
            break;
        }
        case opcode::divide: {
            unsigned long r = right(s);
            // C++ leaves division by zero undefined, and an expression such as "10 / n" meets it
            // at n = 0.
            stack[top - 1] = r == 0 ? 0 : stack[top - 1] / r;
            break;
        }
        case opcode::remainder: {
            unsigned long r = right(s);
            stack[top - 1] = r == 0 ? 0 : stack[top - 1] % r;
            break;
        }
        case opcode::add: {
            unsigned long r = right(s);
            stack[top - 1] += r;
            break;
        }
        case opcode::subtract: {
            unsigned long r = right(s);
            stack[top - 1] -= r;
            break;
        }
        case opcode::less: {
            unsigned long r = right(s);
            stack[top - 1] = stack[top - 1] < r;
            break;
        }
        case opcode::greater: {
            unsigned long r = right(s);
            stack[top - 1] = stack[top - 1] > r;
            break;
        }
        case opcode::less_equal: {
            unsigned long r = right(s);
            stack[top - 1] = stack[top - 1] <= r;
            break;
        }
        case opcode::greater_equal: {
            unsigned long r = right(s);
            stack[top - 1] = stack[top - 1] >= r;
            break;
        }
        case opcode::equal: {
            unsigned long r = right(s);
            stack[top - 1] = stack[top - 1] == r;
            break;
        }
        case opcode::not_equal: {
            unsigned long r = right(s);
            stack[top - 1] = stack[top - 1] != r;
            break;
        }
        case opcode::logical_and: {
            unsigned long r = right(s);
            // Both sides are already computed, without C's short circuit. The answer is the same,
            // since no step fails or has a side effect: "n != 0 && 10 / n > 2" at n = 0 combines 0
            // with 0.
            stack[top - 1] = stack[top - 1] != 0 && r != 0;
            break;
        }
        case opcode::logical_or: {
            unsigned long r = right(s);
            stack[top - 1] = stack[top - 1] != 0 || r != 0;
            break;
        }
        }
    }
    return stack[0];
}

}  // namespace qz
