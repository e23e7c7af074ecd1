#include "hash_search.h"

#include "exact_remainder.h"
#include "failing_attempts.h"
#include "home_slots.h"
#include "key_placement.h"
#include "rule_key_hash.h"

#include <algorithm>

namespace {

constexpr uint32_t max_first_shift = 30;
constexpr uint32_t max_second_shift = 31;

uint32_t patterns[max_placed_keys];
// (k << a) - k for every first shift, zero after the last key.
uint32_t scaled[max_first_shift + 1][max_placed_keys];

residue_triples triples;

// Writes the table of a function known to work.
void fill_slots(const uint32_t* rule_keys, int32_t count, const hash_function& f, uint32_t* slots) {
    std::fill(slots, slots + f.size, 0u);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t home =
            rule_key_hash(rule_keys[i] & pattern_key_mask, f.first_shift, f.second_shift) % f.size;
        if (slots[home] == 0)
            slots[home] = rule_keys[i];
        else
            slots[home + 1] = rule_keys[i];
    }
}

// Attempts that cannot succeed are skipped only once `semi_perfect` is set
// for the size: a skipped attempt could otherwise have been the one that
// sets it. With two or more rules the first attempt of every size, (0, 0),
// sets it, since every key hashes to 0 there.
bool known_to_fail(uint32_t a, uint32_t b, uint32_t dead_shifts, const uint32_t* keys,
                   int32_t count, const exact_remainder& size, bool* triples_ready) {
    if (repeats_earlier_attempt(a, b)) return true;
    if (a == 0) return false;
    if ((dead_shifts >> b) & 1u) return true;
    if (!*triples_ready) {
        find_residue_triples(keys, count, size, &triples);
        *triples_ready = true;
    }
    return residue_triple_collides(&triples, a, b);
}

}  // namespace

int32_t search_hash_function(const uint32_t* rule_keys, int32_t rule_count, uint32_t* slots,
                             hash_function* found) {
    static_assert(max_placed_keys % home_chunk == 0, "the keys are placed in whole chunks");
    for (int32_t i = 0; i < rule_count; ++i) patterns[i] = rule_keys[i] & pattern_key_mask;
    if (has_three_equal_patterns(patterns, rule_count)) return 0;
    uint32_t dead_shifts = dead_second_shifts(patterns, rule_count);
    for (uint32_t a = 0; a <= max_first_shift; ++a) {
        for (int32_t i = 0; i < rule_count; ++i) scaled[a][i] = rule_key_hash(patterns[i], a, 0);
        std::fill(scaled[a] + rule_count, scaled[a] + max_placed_keys, 0u);
    }

    for (uint32_t size = static_cast<uint32_t>(rule_count) | 1u; size < slot_table_size;
         size += 2) {
        exact_remainder by_size = make_exact_remainder(size);
        int32_t semi_perfect = 0;
        bool triples_ready = false;
        for (uint32_t a = 0; a <= max_first_shift; ++a) {
            start_placements(scaled[a], rule_count, size);
            for (uint32_t b = 0; b <= max_second_shift; ++b) {
                if (semi_perfect) {
                    if (known_to_fail(a, b, dead_shifts, patterns, rule_count, by_size,
                                      &triples_ready) ||
                        !all_keys_fit(b))
                        continue;
                } else if (!all_keys_fit_noting_displacement(b, &semi_perfect)) {
                    continue;
                }
                *found = {size, a, b, semi_perfect};
                fill_slots(rule_keys, rule_count, *found, slots);
                return 1;
            }
        }
    }
    return 0;
}
