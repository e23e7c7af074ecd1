#include "hash_search.h"

#include "exact_remainder.h"
#include "failing_attempts.h"
#include "rule_key_hash.h"

#include <algorithm>

namespace {

constexpr uint32_t max_first_shift = 30;
constexpr uint32_t max_second_shift = 31;

uint32_t patterns[2048];
// (k << a) - k for every first shift, so an attempt only shifts and divides.
uint32_t scaled[max_first_shift + 1][2048];

// A slot is taken in the current attempt when its stamp equals the attempt's
// generation: starting an attempt costs one increment instead of clearing
// the table.
uint32_t slot_stamp[slot_table_size];
uint32_t generation;

residue_triples triples;

uint32_t next_generation()
{
    if (++generation == 0) {
        std::fill(slot_stamp, slot_stamp + slot_table_size, 0u);
        generation = 1;
    }
    return generation;
}

// One attempt: 1 when every key finds its home slot or the slot after it.
// Sets *displaced when a key went to the slot after its home, also when the
// attempt fails later.
int32_t place_all(const uint32_t* keys_scaled, int32_t count, uint32_t b,
                  const exact_remainder& size, int32_t* displaced)
{
    uint32_t stamp = next_generation();
    uint32_t last = static_cast<uint32_t>(size.divisor) - 1u;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t home = remainder_of(size, keys_scaled[i] << b);
        if (slot_stamp[home] != stamp) {
            slot_stamp[home] = stamp;
        } else if (home < last && slot_stamp[home + 1] != stamp) {
            slot_stamp[home + 1] = stamp;
            *displaced = 1;
        } else {
            return 0;
        }
    }
    return 1;
}

// Writes the table of a function known to work.
void fill_slots(const uint32_t* rule_keys, int32_t count, const hash_function& f, uint32_t* slots)
{
    std::fill(slots, slots + f.size, 0u);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t home = rule_key_hash(rule_keys[i] & pattern_key_mask, f.first_shift, f.second_shift) % f.size;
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
bool known_to_fail(uint32_t a, uint32_t b, uint32_t dead_shifts, const uint32_t* keys, int32_t count,
                   const exact_remainder& size, bool* triples_ready)
{
    if (repeats_earlier_attempt(a, b))
        return true;
    if (a == 0)
        return false;
    if ((dead_shifts >> b) & 1u)
        return true;
    if (!*triples_ready) {
        find_residue_triples(keys, count, size, &triples);
        *triples_ready = true;
    }
    return residue_triple_collides(&triples, a, b);
}

} // namespace

int32_t search_hash_function(const uint32_t* rule_keys, int32_t rule_count,
                             uint32_t* slots, hash_function* found)
{
    for (int32_t i = 0; i < rule_count; ++i)
        patterns[i] = rule_keys[i] & pattern_key_mask;
    if (has_three_equal_patterns(patterns, rule_count))
        return 0;
    uint32_t dead_shifts = dead_second_shifts(patterns, rule_count);
    for (uint32_t a = 0; a <= max_first_shift; ++a)
        for (int32_t i = 0; i < rule_count; ++i)
            scaled[a][i] = rule_key_hash(patterns[i], a, 0);
    std::fill(slot_stamp, slot_stamp + slot_table_size, 0u);
    generation = 0;

    for (uint32_t size = static_cast<uint32_t>(rule_count) | 1u; size < slot_table_size; size += 2) {
        exact_remainder by_size = make_exact_remainder(size);
        int32_t semi_perfect = 0;
        bool triples_ready = false;
        for (uint32_t a = 0; a <= max_first_shift; ++a) {
            for (uint32_t b = 0; b <= max_second_shift; ++b) {
                if (semi_perfect
                    && known_to_fail(a, b, dead_shifts, patterns, rule_count, by_size, &triples_ready))
                    continue;
                if (!place_all(scaled[a], rule_count, b, by_size, &semi_perfect))
                    continue;
                *found = {size, a, b, semi_perfect};
                fill_slots(rule_keys, rule_count, *found, slots);
                return 1;
            }
        }
    }
    return 0;
}
