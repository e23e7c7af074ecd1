#include "generator_driver.h"

#include "checked_output.h"
#include "hash_emitter.h"
#include "hash_search.h"
#include "line_reader.h"
#include "opcode_vocabulary.h"
#include "rule_key.h"
#include "rule_pattern.h"

#include <cstdint>
#include <cstring>

namespace {

char line[line_buffer_size];
uint32_t rule_lines[max_rules];
uint32_t rule_keys[max_rules];
int32_t rule_count;

bool is_rule_line(const char* text, uint32_t length) {
    return length >= rule_prefix_length && std::memcmp(text, rule_prefix, rule_prefix_length) == 0;
}

// Reads every line; 0 when all rules were accepted, 1 after an error.
int read_rules(std::FILE* input) {
    int32_t line_number = 1;
    for (;;) {
        uint32_t length = read_line_piece(input, line);
        if (length == 0) return 0;
        // A piece of an overlong line keeps its line's number; the piece
        // that ends the line moves the count on.
        int32_t number = line_number;
        char last = line[length - 1];
        if (last == '\n' || last == '\r') {
            line[--length] = '\0';
            ++line_number;
        }
        if (!is_rule_line(line, length)) continue;
        if (rule_count == max_rules) {
            std::fputs("ERROR: Too many rules\n", stderr);
            return 1;
        }
        uint32_t pattern = parse_rule_pattern(line);
        if (pattern == 0) {
            std::fprintf(stderr, "ERROR: Incorrect '%s' rule on line %d\n", line,
                         static_cast<int>(number));
            return 1;
        }
        rule_lines[rule_count] = static_cast<uint32_t>(number);
        rule_keys[rule_count] = make_rule_key(rule_count, pattern);
        ++rule_count;
    }
}

void write_rule_enumeration() {
    write_output("/* This file is generated from \"zt_fold\". Do not edit! */\n\n");
    write_output("typedef enum _zt_fold_rule_id {\n");
    for (int32_t i = 0; i < rule_count; ++i)
        write_output("\tZT_RULE_%d,\n", static_cast<int>(rule_lines[i]));
    write_output("\t_ZT_RULE_LAST\n");
    write_output("} zt_fold_rule_id;\n\n");
}

}  // namespace

int run_generator(std::FILE* input) {
    load_opcode_names();
    rule_count = 0;
    if (read_rules(input) != 0) return 1;
    name_table_free(&opcode_names);

    write_rule_enumeration();
    hash_search search;
    hash_table table;
    bool found = search_hash_function(&search, rule_keys, rule_count, &table);
    write_hash_table(found ? &table : nullptr);
    finish_output();
    if (!found) {
        std::fputs("ERROR: Cannot find a good hash function\n", stderr);
        return 1;
    }
    return 0;
}
