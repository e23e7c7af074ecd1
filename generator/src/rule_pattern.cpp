#include "rule_pattern.h"

#include "opcode_vocabulary.h"
#include "rule_key.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_identifier_start(char c) { return c >= 'A' && c <= 'Z'; }

bool is_identifier_char(char c) {
    return is_identifier_start(c) || (c >= '0' && c <= '9') || c == '_';
}

const char* skip_blanks(const char* p) {
    while (is_blank(*p)) ++p;
    return p;
}

// Reads the identifier at *p and advances past it; -1 when there is none or
// when it is not in the vocabulary.
int32_t read_identifier(const name_table* names, const char** p) {
    const char* start = *p;
    if (!is_identifier_start(*start)) return -1;
    const char* end = start + 1;
    while (is_identifier_char(*end)) ++end;
    *p = end;
    return opcode_id(names, start, static_cast<uint32_t>(end - start));
}

// "_" is a wildcard worth 0; anything else must be a known identifier.
int32_t read_operand(const name_table* names, const char** p) {
    if (**p == '_') {
        ++*p;
        return 0;
    }
    return read_identifier(names, p);
}

}  // namespace

uint32_t parse_rule_pattern(const name_table* opcode_names, const char* line) {
    const char* p = skip_blanks(line + rule_prefix_length);
    int32_t instruction = read_identifier(opcode_names, &p);
    if (instruction < 0) return 0;
    int32_t operands[2] = {0, 0};
    p = skip_blanks(p);
    if (*p == '(') {
        // One operand, or two separated by a comma, then ")".
        int32_t n = 0;
        do {
            p = skip_blanks(p + 1);
            operands[n] = read_operand(opcode_names, &p);
            if (operands[n] < 0) return 0;
            p = skip_blanks(p);
        } while (++n < 2 && *p == ',');
        if (*p != ')') return 0;
        p = skip_blanks(p + 1);
    }
    // The ")" of the prefix; nothing after it matters.
    if (*p != ')') return 0;
    return make_pattern_key(static_cast<uint32_t>(instruction), static_cast<uint32_t>(operands[0]),
                            static_cast<uint32_t>(operands[1]));
}
