#include "plain_hash_search.h"

#include "rule_key_hash.h"

int32_t plain_search_hash_function(const uint32_t* rule_keys, int32_t rule_count, uint32_t* slots,
                                   hash_function* found) {
    uint32_t size = static_cast<uint32_t>(rule_count) | 1u;
    while (size < 8192) {
        int32_t semi_perfect = 0;
        for (uint32_t a = 0; a <= 30; ++a) {
            for (uint32_t b = 0; b <= 31; ++b) {
                for (uint32_t s = 0; s < size; ++s) slots[s] = 0;
                bool placed_all = true;
                for (int32_t i = 0; i < rule_count; ++i) {
                    uint32_t home = rule_key_hash(rule_keys[i] & 0x1fffffu, a, b) % size;
                    if (slots[home] == 0) {
                        slots[home] = rule_keys[i];
                    } else if (home + 1 < size && slots[home + 1] == 0) {
                        slots[home + 1] = rule_keys[i];
                        semi_perfect = 1;
                    } else {
                        placed_all = false;
                        break;
                    }
                }
                if (placed_all) {
                    *found = {size, a, b, semi_perfect};
                    return 1;
                }
            }
        }
        size += 2;
    }
    return 0;
}
