#pragma once

#include <cstdint>

// Working table of the search: candidate tables have at most 8191 slots.
constexpr uint32_t slot_table_size = 8192;

// The first function (size, shifts) that places every rule key, in the
// order sizes, then first shift, then second shift.
struct hash_function {
    uint32_t size;
    uint32_t first_shift;
    uint32_t second_shift;
    int32_t semi_perfect;  // a key sat after its home slot in some attempt at this size
};

// Searches sizes rule_count | 1, +2, ... below 8192 and, for each, first
// shifts 0..30 and second shifts 0..31; a key goes to its home slot
// rule_key_hash(key & 0x1fffff, a, b) % size or, when that is taken and is
// not the last slot, to the slot after it. `semi_perfect` is cleared once
// per size, so a displacement in a failed attempt of the size still counts.
//
// Returns 1 and fills `found` and slots[0 .. size-1] (0 = empty) with the
// table of the first function that works; 0 when none works. rule_count is
// 0 .. 2048. Uses static working storage: one search at a time.
int32_t search_hash_function(const uint32_t* rule_keys, int32_t rule_count, uint32_t* slots,
                             hash_function* found);
