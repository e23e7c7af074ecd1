#pragma once

#include <cstdint>

// The hash functions the search tries: (((k << a) - k) << b) % size on the
// pattern key k, for odd sizes up to max_table_size and shifts a, b up to
// the limits below.
constexpr uint32_t max_table_size = 8191;
constexpr uint32_t max_first_shift = 30;
constexpr uint32_t max_second_shift = 31;

struct hash_function {
    uint32_t size;
    uint32_t first_shift;
    uint32_t second_shift;
    // A key sat after its home slot in some attempt at this size (the
    // search clears it once per size, not per attempt).
    bool semi_perfect;
};

// ((k << a) - k) << b, every step modulo 2^32; a <= 30, b <= 31.
inline uint32_t rule_key_hash(uint32_t k, uint32_t a, uint32_t b) { return ((k << a) - k) << b; }
