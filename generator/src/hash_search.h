#pragma once

#include "failing_attempts.h"
#include "hash_function.h"
#include "key_placement.h"
#include "rule_key.h"

#include <cstdint>

// A table the search found: its function and slots[0 .. function.size - 1],
// each 0 (empty) or a whole rule key.
struct hash_table {
    hash_function function;
    uint32_t slots[max_table_size];
};

// The search's working state (about 380 KB): the keys' patterns, their
// hashes under every first shift, and the working arrays of the placement
// and of the tests that skip attempts. A new one is ready to search; it
// may serve one search after another.
struct hash_search {
    uint32_t patterns[max_rules];
    // (k << a) - k for every first shift, zero after the last key.
    uint32_t scaled[max_first_shift + 1][max_rules];
    residue_triples triples;
    failing_attempts_work attempts;
    key_placement placement;
};

// Searches sizes rule_count | 1, +2, ... up to max_table_size and, for
// each, first shifts 0..30 and second shifts 0..31; a key goes to its home
// slot rule_key_hash(key & pattern_key_mask, a, b) % size or, when that is
// taken and is not the last slot, to the slot after it. `semi_perfect` is
// cleared once per size, so a displacement in a failed attempt of the size
// still counts.
//
// True with `found` holding the table of the first function that works;
// false when none works. rule_count is 0 .. max_rules.
bool find_hash_function(hash_search* search, const uint32_t* rule_keys, int32_t rule_count,
                        hash_table* found);
