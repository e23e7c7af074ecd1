/*
 * Finds the two settings of a plural rule in a catalog header and builds the plural_rule that
 * answers for every n. parse_plural_forms reads nplurals, has the expression compiled and hands
 * both to the constructor, which evaluates the program for small n into a table. A missing or
 * unusable setting replaces the whole rule by the fallback, with a detail text that says why.
 */
#include "plural_rule.h"

#include <string_view>
#include <utility>

namespace qz {

namespace {

constexpr uint32_t fallback_nplurals = 2;
constexpr std::string_view fallback_expression = "n != 1";
// Keeps every form index at 254 or less, so that it fits a byte of small_forms_.
constexpr unsigned long most_nplurals = 255;
// Digits of an out-of-range nplurals quoted in the detail.
constexpr size_t quoted_digits = 20;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// isspace in the C locale.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The offset counts from 0 and the message from 1: for "n 1" the offset 2 is reported as byte 3.
std::string syntax_detail(size_t offset, size_t length) {
    if (offset >= length) return "plural= syntax error at the end";
    return "plural= syntax error at byte " + std::to_string(offset + 1);
}

std::string problem_detail(const plural_compilation& compiled, size_t length) {
    switch (compiled.problem) {
    case plural_problem::syntax:
        return syntax_detail(compiled.error_offset, length);
    case plural_problem::too_deep:
        return "plural= nested too deep";
    case plural_problem::too_long:
        return "plural= longer than " + std::to_string(plural_max_expression_length) + " bytes";
    case plural_problem::none:
        break;
    }
    return {};
}

}  // namespace

plural_rule::plural_rule(uint32_t nplurals, plural_program program)
    : nplurals_(nplurals), program_(std::move(program)) {
    for (unsigned long n = 0; n < plural_table_size; ++n) {
        // All members are initialised by now, which evaluated_form relies on.
        small_forms_[n] = static_cast<uint8_t>(evaluated_form(n));
    }
}

uint32_t plural_rule::evaluated_form(unsigned long n) const noexcept {
    unsigned long value = program_.evaluate(n);
    return value < nplurals_ ? static_cast<uint32_t>(value) : 0;
}

plural_parse parse_plural_forms(const char* header, size_t length) {
    auto fall_back = [](std::string detail) {
        // Both settings are replaced together: nplurals=3 with a broken expression ends as two
        // forms.
        plural_compilation germanic = compile_plural_expression(fallback_expression);
        return plural_parse{plural_rule(fallback_nplurals, std::move(germanic.program)), true,
                            std::move(detail)};
    };

    std::string_view text =
        header == nullptr ? std::string_view() : std::string_view(header, length);
    text = text.substr(0, text.find('\0'));
    size_t nplurals_at = text.find("nplurals=");
    // This cannot match inside "nplurals=", where an 's' stands before the '='.
    size_t plural_at = text.find("plural=");
    if (nplurals_at == std::string_view::npos && plural_at == std::string_view::npos) {
        return fall_back("missing");
    }
    if (nplurals_at == std::string_view::npos) return fall_back("no nplurals=");
    if (plural_at == std::string_view::npos) return fall_back("no plural=");

    size_t at = nplurals_at + std::string_view("nplurals=").size();
    while (at < text.size() && is_space(text[at])) ++at;
    size_t digits_end = at;
    unsigned long nplurals = 0;
    while (digits_end < text.size() && is_digit(text[digits_end])) {
        // Adding stops once the value is past the limit, so a long run of digits cannot overflow:
        // 99999 stays at 999. The remaining digits are still walked over, for the detail to quote.
        if (nplurals <= most_nplurals)
            nplurals = nplurals * 10 + static_cast<unsigned long>(text[digits_end] - '0');
        ++digits_end;
    }
    if (digits_end == at) return fall_back("nplurals= without a number");
    if (nplurals == 0 || nplurals > most_nplurals) {
        std::string_view digits = text.substr(at, digits_end - at);
        std::string detail = "nplurals=" + std::string(digits.substr(0, quoted_digits));
        if (digits.size() > quoted_digits) detail += "...";
        return fall_back(std::move(detail));
    }

    size_t expression_at = plural_at + std::string_view("plural=").size();
    size_t expression_end = text.find_first_of(";\n", expression_at);
    if (expression_end == std::string_view::npos) expression_end = text.size();
    std::string_view expression = text.substr(expression_at, expression_end - expression_at);
    plural_compilation compiled = compile_plural_expression(expression);
    if (compiled.problem != plural_problem::none) {
        // The size is what tells an error at the end of the expression from one at a byte.
        return fall_back(problem_detail(compiled, expression.size()));
    }
    return plural_parse{
        plural_rule(static_cast<uint32_t>(nplurals), std::move(compiled.program)), false, {}};
}

}  // namespace qz
