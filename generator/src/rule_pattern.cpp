#include "rule_pattern.h"

#include "opcode_vocabulary.h"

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
int32_t read_identifier(const char** p) {
    const char* start = *p;
    if (!is_identifier_start(*start)) return -1;
    const char* end = start + 1;
    while (is_identifier_char(*end)) ++end;
    *p = end;
    return opcode_id(start, static_cast<uint32_t>(end - start));
}

// "_" is a wildcard worth 0; anything else must be a known identifier.
int32_t read_operand(const char** p) {
    if (**p == '_') {
        ++*p;
        return 0;
    }
    return read_identifier(p);
}

}  // namespace

uint32_t parse_rule_pattern(const char* line) {
    const char* p = skip_blanks(line + rule_prefix_length);
    int32_t instruction = read_identifier(&p);
    if (instruction < 0) return 0;
    uint32_t pattern = static_cast<uint32_t>(instruction);
    p = skip_blanks(p);
    if (*p != ')') {
        if (*p != '(') return 0;
        p = skip_blanks(p + 1);
        int32_t first = read_operand(&p);
        if (first < 0) return 0;
        pattern |= static_cast<uint32_t>(first) << 7;
        p = skip_blanks(p);
        if (*p == ',') {
            p = skip_blanks(p + 1);
            int32_t second = read_operand(&p);
            if (second < 0) return 0;
            pattern |= static_cast<uint32_t>(second) << 14;
            p = skip_blanks(p);
        }
        if (*p != ')') return 0;
        p = skip_blanks(p + 1);
        if (*p != ')') return 0;
    }
    // Nothing after the closing parenthesis of the prefix matters.
    return pattern;
}
