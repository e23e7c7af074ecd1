/*
 * Evaluates the plural= expression of a header for one n and reads the nplurals= count that goes
 * with it. reference_read finds both keys, then hands the text after plural= to an evaluator,
 * whose methods call one another from the loosest-binding operator, in conditional, down to
 * primary. They share a cursor that only moves forward and a failed flag that, once set, stops the
 * operator loops and leaves the returned value meaningless.
 */
#include "plural_reference.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// One instance serves one expression and one n, since nothing resets the cursor, the depth or the
// flags.
struct evaluator {
    const char* at;
    unsigned long n;
    int depth = 0;
    bool failed = false;
    bool too_deep = false;

    void blanks() {
        while (*at == ' ' || *at == '\t') ++at;
    }

    // On a mismatch only blanks are consumed, so callers can try several tokens in turn. strncmp
    // stops at the header's NUL, so a remainder shorter than the token is simply a mismatch.
    bool take(const char* token) {
        blanks();
        size_t length = std::strlen(token);
        if (std::strncmp(at, token, length) != 0) return false;
        at += length;
        return true;
    }

    bool at_end() {
        blanks();
        return *at == '\0' || *at == ';' || *at == '\n';
    }

    unsigned long fail() {
        failed = true;
        return 0;
    }

    // Depth 256 passes and 257 fails, which bounds the recursion. Callers lower depth only on
    // success, because a failure ends the whole parse.
    bool enter() {
        if (++depth <= reference_deepest) return true;
        too_deep = true;
        failed = true;
        return false;
    }

    unsigned long conditional() {
        unsigned long condition = logical_or();
        if (failed || !take("?")) return condition;
        if (!enter()) return 0;
        unsigned long then = conditional();
        if (failed) return 0;
        if (!take(":")) return fail();
        // Both branches are computed, as parsing and evaluating are one pass; the condition only
        // picks the result. The level is still open here, so 1 ? 2 : 0 ? 3 : 4 reaches depth 2.
        unsigned long otherwise = conditional();
        --depth;
        return condition != 0 ? then : otherwise;
    }

    unsigned long logical_or() {
        unsigned long value = logical_and();
        // The right side is read even when the left already decides, because the cursor must get
        // past it. Without an operator the value passes through: for n = 7, "n" gives 7 but "n ||
        // 0" gives 1.
        while (!failed && take("||")) {
            unsigned long right = logical_and();
            value = value != 0 || right != 0;
        }
        return value;
    }

    unsigned long logical_and() {
        unsigned long value = equality();
        while (!failed && take("&&")) {
            unsigned long right = equality();
            value = value != 0 && right != 0;
        }
        return value;
    }

    unsigned long equality() {
        unsigned long value = comparison();
        while (!failed) {
            if (take("==")) {
                value = value == comparison();
            } else if (take("!=")) {
                value = value != comparison();
            } else {
                break;
            }
        }
        return value;
    }

    unsigned long comparison() {
        unsigned long value = additive();
        while (!failed) {
            // Longer tokens go first: if "<" were tried before "<=", the "=" would be left for
            // additive to reject. Chains group leftwards, so 3 > 2 > 1 becomes 1 > 1, which is 0.
            if (take("<=")) {
                value = value <= additive();
            } else if (take(">=")) {
                value = value >= additive();
            } else if (take("<")) {
                value = value < additive();
            } else if (take(">")) {
                value = value > additive();
            } else {
                break;
            }
        }
        return value;
    }

    unsigned long additive() {
        unsigned long value = multiplicative();
        while (!failed) {
            if (take("+")) {
                value += multiplicative();
            } else if (take("-")) {
                // Unsigned arithmetic wraps: for n = 0, "n - 1" is the largest unsigned long.
                value -= multiplicative();
            } else {
                break;
            }
        }
        return value;
    }

    unsigned long multiplicative() {
        unsigned long value = unary();
        while (!failed) {
            if (take("*")) {
                value *= unary();
            } else if (take("/")) {
                unsigned long right = unary();
                // A zero divisor gives 0, which also matters in branches not chosen: "n ? 10 / n :
                // 0" still divides at n = 0.
                value = right == 0 ? 0 : value / right;
            } else if (take("%")) {
                unsigned long right = unary();
                value = right == 0 ? 0 : value % right;
            } else {
                break;
            }
        }
        return value;
    }

    unsigned long unary() {
        blanks();
        // The operand is another unary, so "!n == 0" means (!n) == 0.
        if (at[0] == '!' && at[1] != '=') {
            ++at;
            if (!enter()) return 0;
            unsigned long value = !unary();
            --depth;
            return value;
        }
        return primary();
    }

    unsigned long primary() {
        blanks();
        if (*at == 'n') {
            ++at;
            return n;
        }
        if (*at >= '0' && *at <= '9') {
            unsigned long value = 0;
            while (*at >= '0' && *at <= '9')
                value = value * 10 + static_cast<unsigned long>(*at++ - '0');
            return value;
        }
        if (*at == '(') {
            ++at;
            if (!enter()) return 0;
            unsigned long value = conditional();
            if (failed) return 0;
            if (!take(")")) return fail();
            --depth;
            return value;
        }
        return fail();
    }
};

}  // namespace

reference_reading reference_read(const char* header, unsigned long n) {
    reference_reading reading{reference_outcome::read, 0, 0, 0};
    // This search cannot match inside "nplurals=", where an s comes before the equals sign, so the
    // keys may stand in either order.
    const char* plural = std::strstr(header, "plural=");
    const char* nplurals = std::strstr(header, "nplurals=");
    if (plural == nullptr) {
        reading.outcome = reference_outcome::no_plural;
        return reading;
    }
    if (nplurals == nullptr) {
        reading.outcome = reference_outcome::no_nplurals;
        return reading;
    }
    nplurals += std::strlen("nplurals=");
    while (*nplurals != '\0' && std::isspace(static_cast<unsigned char>(*nplurals))) ++nplurals;
    plural += std::strlen("plural=");
    reading.expression_length = std::strcspn(plural, ";\n");
    // strtoul would also accept a sign, turning "-1" into a huge count, so a digit is required
    // first.
    if (!(*nplurals >= '0' && *nplurals <= '9')) {
        reading.outcome = reference_outcome::no_number;
        return reading;
    }
    reading.nplurals = std::strtoul(nplurals, nullptr, 10);

    evaluator e{plural, n};
    reading.value = e.conditional();
    // Parsing stops at text it cannot use: "n 1" returns n with the 1 left over, which makes it a
    // syntax error.
    if (!e.failed && !e.at_end()) e.failed = true;
    if (e.failed)
        reading.outcome = e.too_deep ? reference_outcome::too_deep : reference_outcome::syntax;
    return reading;
}
