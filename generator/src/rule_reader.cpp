#include "rule_reader.h"

#include "line_reader.h"
#include "opcode_vocabulary.h"
#include "rule_pattern.h"

#include <cstring>

namespace {

bool is_rule_line(const char* text, uint32_t length) {
    return length >= rule_prefix_length && std::memcmp(text, rule_prefix, rule_prefix_length) == 0;
}

bool read_rule_lines(std::FILE* input, const name_table* opcode_names, rule_set* rules) {
    char line[line_buffer_size];
    int32_t line_number = 1;
    rules->rule_count = 0;
    for (;;) {
        uint32_t length = 0;
        read_outcome read = read_line_piece(input, line, &length);
        if (read == read_end) return true;
        if (read == read_failed) {
            // Not the end of the input: a header of the rules read so far
            // would be a wrong header.
            std::fputs("ERROR: Cannot read input\n", stderr);
            return false;
        }
        // A piece of an overlong line keeps its line's number; the piece
        // that ends the line moves the count on.
        int32_t number = line_number;
        char last = line[length - 1];
        if (last == '\n' || last == '\r') {
            line[--length] = '\0';
            ++line_number;
        }
        if (!is_rule_line(line, length)) continue;
        int32_t index = rules->rule_count;
        if (index == max_rules) {
            std::fputs("ERROR: Too many rules\n", stderr);
            return false;
        }
        uint32_t pattern = parse_rule_pattern(opcode_names, line);
        if (pattern == 0) {
            std::fprintf(stderr, "ERROR: Incorrect '%s' rule on line %d\n", line,
                         static_cast<int>(number));
            return false;
        }
        rules->rule_lines[index] = static_cast<uint32_t>(number);
        rules->rule_keys[index] = make_rule_key(index, pattern);
        rules->rule_count = index + 1;
    }
}

}  // namespace

bool read_rules(std::FILE* input, rule_set* rules) {
    name_table opcode_names = load_opcode_names();
    bool accepted = read_rule_lines(input, &opcode_names, rules);
    name_table_free(&opcode_names);
    return accepted;
}
