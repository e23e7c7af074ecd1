#include "hash_search.h"

#include <algorithm>

namespace {

static_assert(max_rules % home_chunk == 0, "the keys are placed in whole chunks");

// Writes the table of a function known to work.
void fill_slots(const uint32_t* rule_keys, int32_t count, hash_table* table) {
    const hash_function& f = table->function;
    uint32_t* slots = table->slots;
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

// What the attempts of one table size know in advance.
struct size_filter {
    exact_remainder size;
    uint32_t dead_shifts;
    bool triples_ready;
};

// Attempts that cannot succeed are skipped only once `semi_perfect` is set
// for the size: a skipped attempt could otherwise have been the one that
// sets it. With two or more rules the first attempt of every size, (0, 0),
// sets it, since every key hashes to 0 there.
bool known_to_fail(hash_search* s, int32_t count, size_filter* filter, uint32_t a, uint32_t b) {
    if (repeats_earlier_attempt(a, b)) return true;
    if (a == 0) return false;
    if ((filter->dead_shifts >> b) & 1u) return true;
    if (!filter->triples_ready) {
        find_residue_triples(&s->attempts, s->patterns, count, filter->size, &s->triples);
        filter->triples_ready = true;
    }
    return residue_triple_collides(&s->triples, a, b);
}

}  // namespace

bool find_hash_function(hash_search* search, const uint32_t* rule_keys, int32_t rule_count,
                        hash_table* found) {
    for (int32_t i = 0; i < rule_count; ++i) search->patterns[i] = rule_keys[i] & pattern_key_mask;
    uint32_t dead_shifts = dead_second_shifts(&search->attempts, search->patterns, rule_count);
    if (dead_shifts & 1u) return false;  // three equal pattern keys
    for (uint32_t a = 0; a <= max_first_shift; ++a) {
        uint32_t* scaled = search->scaled[a];
        for (int32_t i = 0; i < rule_count; ++i)
            scaled[i] = rule_key_hash(search->patterns[i], a, 0);
        std::fill(scaled + rule_count, scaled + max_rules, 0u);
    }

    key_placement* placement = &search->placement;
    for (uint32_t size = static_cast<uint32_t>(rule_count) | 1u; size <= max_table_size;
         size += 2) {
        size_filter filter{make_exact_remainder(size), dead_shifts, false};
        bool semi_perfect = false;
        for (uint32_t a = 0; a <= max_first_shift; ++a) {
            start_placements(placement, search->scaled[a], rule_count, size);
            for (uint32_t b = 0; b <= max_second_shift; ++b) {
                if (semi_perfect) {
                    if (known_to_fail(search, rule_count, &filter, a, b) ||
                        !all_keys_fit(placement, b))
                        continue;
                } else if (!all_keys_fit_noting_displacement(placement, b, &semi_perfect)) {
                    continue;
                }
                found->function = {size, a, b, semi_perfect};
                fill_slots(rule_keys, rule_count, found);
                return true;
            }
        }
    }
    return false;
}
