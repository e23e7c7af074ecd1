/*
 * Finds the smallest odd table size, not below the rule count, and for it the first shift pair,
 * with b varying fastest, that puts each key in its home slot or the one after it.
 */
#include "plain_hash_search.h"

bool plain_find_hash_function(const uint32_t* rule_keys, int32_t rule_count, hash_table* found) {
    uint32_t* slots = found->slots;
    uint32_t size = static_cast<uint32_t>(rule_count) | 1u;
    while (size <= max_table_size) {
        bool semi_perfect = false;
        for (uint32_t a = 0; a <= max_first_shift; ++a) {
            for (uint32_t b = 0; b <= max_second_shift; ++b) {
                // Zero marks a free slot, so rule keys must be nonzero; leftovers from the
                // previous shift pair would count as taken.
                for (uint32_t s = 0; s < size; ++s) slots[s] = 0;
                bool placed_all = true;
                for (int32_t i = 0; i < rule_count; ++i) {
                    uint32_t home = rule_key_hash(rule_keys[i] & pattern_key_mask, a, b) % size;
                    if (slots[home] == 0) {
                        slots[home] = rule_keys[i];
                    } else if (home + 1 < size && slots[home + 1] == 0) {
                        slots[home + 1] = rule_keys[i];
                        semi_perfect = true;
                    } else {
                        placed_all = false;
                        break;
                    }
                }
                if (placed_all) {
                    found->function = {size, a, b, semi_perfect};
                    return true;
                }
            }
        }
        size += 2;
    }
    return false;
}
