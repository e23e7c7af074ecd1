/*
 * Passes one rule set through the stages in turn, stopping before the search if reading fails.
 */
#include "generator_driver.h"

#include "hash_search.h"
#include "header_writer.h"
#include "rule_reader.h"

int run_generator(std::FILE* input) {
    rule_set rules;
    if (!read_rules(input, &rules)) return 1;

    hash_search search;
    hash_table table;
    bool found = find_hash_function(&search, rules.rule_keys, rules.rule_count, &table);

    // Null selects the fallback, so a failed search still writes a header.
    write_header(rules, found ? &table : nullptr);
    if (!found) {
        std::fputs("ERROR: Cannot find a good hash function\n", stderr);
        return 1;
    }
    return 0;
}
