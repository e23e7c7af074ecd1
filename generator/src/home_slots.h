#pragma once

#include "exact_remainder.h"

#include <algorithm>
#include <cstdint>

// Home slots of the keys under one table size and first shift, a chunk of
// keys at a time, for a growing second shift b. The hash of a key under
// b + 1 is its hash under b shifted left by one, so
//
//   home(b + 1) = (2 * home(b) - c * (2^32 mod size)) mod size,
//
// where c is the bit shifted out (bit 31 of the hash under b). That step
// needs no division: 2 * home(b) - c * (2^32 mod size) lies strictly
// between -size and 2 * size, and two corrections bring it into range.
// A chunk's homes are computed by remainders the first time an attempt
// needs them and moved on by this step for later attempts.
//
// The functions are written for the compiler's vectoriser and are inlined
// into callers compiled for several instruction sets.

#if defined(__GNUC__)
#define HOME_SLOTS_INLINE inline __attribute__((always_inline))
#else
#define HOME_SLOTS_INLINE inline
#endif

constexpr int32_t home_chunk = 32;

// home[i] = (scaled[i] << b) % size, i < home_chunk.
HOME_SLOTS_INLINE void first_home_slots(const uint32_t* scaled, uint32_t b,
                                        const exact_remainder& size, uint32_t* home) {
    for (int32_t i = 0; i < home_chunk; ++i) home[i] = remainder_of(size, scaled[i] << b);
}

// Moves a chunk's home slots from second shift b to b + steps (at most
// 31); wrap = 2^32 % size. The bit shifted out of scaled[i] << s is bit
// 31 - s of scaled[i].
HOME_SLOTS_INLINE void advance_home_slots(const uint32_t* scaled, uint32_t b, uint32_t steps,
                                          uint32_t wrap, uint32_t size, uint32_t* home) {
    for (uint32_t s = b; s < b + steps; ++s) {
        for (int32_t i = 0; i < home_chunk; ++i) {
            uint32_t shifted_out = (0u - ((scaled[i] >> (31u - s)) & 1u)) & wrap;
            uint32_t x = 2u * home[i] - shifted_out;
            x = std::min(x, x + size);  // below zero it wrapped above 2^31
            x = std::min(x, x - size);  // at or above size
            home[i] = x;
        }
    }
}
