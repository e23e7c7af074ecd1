#pragma once

#include "exact_remainder.h"
#include "hash_function.h"
#include "rule_key.h"

#include <cstdint>

// Attempts of the hash search that are known to fail without placing any
// key. Every test here is exact: it only ever names attempts in which three
// keys share one home slot (three keys cannot fit in a home slot and the
// one after it) or attempts whose home slots repeat an earlier attempt of
// the same size.
//
// Notation: k is a pattern key (< 2^21), the hash of k under shifts (a, b)
// is (k * (2^a - 1) * 2^b) mod 2^32.

// An attempt whose hashes are those of an earlier attempt at the same size:
// a = 0 hashes every key to 0 whatever b is, and for a + b >= 32 the factor
// 2^(a+b) vanishes modulo 2^32, leaving -k * 2^b, the hash of (32 - b, b).
inline bool repeats_earlier_attempt(uint32_t a, uint32_t b) {
    return (a == 0 && b != 0) || a + b > 32;
}

// Triples of keys with the same remainder modulo one table size, kept as
// (smallest, largest) of three keys that are neighbours in their class.
// Writing k*M = q*2^32 + hash with M = (2^a - 1) * 2^b, two keys whose
// difference the size divides and whose quotients q agree have hashes that
// differ by a multiple of the size: the same home slot.
struct residue_triple {
    uint32_t low;
    uint32_t high;
};

struct residue_triples {
    uint32_t count;
    residue_triple items[max_rules];  // sorted by high - low, ascending
};

// Working arrays of the tests below, for up to max_rules keys.
struct failing_attempts_work {
    uint32_t sorted_patterns[max_rules];
    // Keys grouped by remainder, one entry per class: how many keys it has,
    // counting stops at 3 (bits 12-13), and its last key plus one (bits
    // 0-11, 0 when empty), from which next_in_class links the earlier ones.
    uint16_t classes[max_table_size];
    uint32_t residues[max_rules];
    int32_t next_in_class[max_rules];
    uint32_t classes_with_three[max_rules];
    uint32_t members[max_rules];
    uint64_t by_spread[max_rules];
    residue_triple sorted_triples[max_rules];
};

// Bit b is set when three keys agree in their low 32 - b bits: for a > 0
// their hashes under (a, b) are then equal at every size. Bit 0 is set when
// three keys are equal: they share every home slot, so no attempt at all
// can succeed.
uint32_t dead_second_shifts(failing_attempts_work* work, const uint32_t* patterns, int32_t count);

// The triples of the keys modulo one table size (at most max_table_size).
void find_residue_triples(failing_attempts_work* work, const uint32_t* patterns, int32_t count,
                          const exact_remainder& size, residue_triples* triples);

// True when a triple of `triples` shares one home slot under (a, b);
// a >= 1 and a + b <= 32.
bool residue_triple_collides(const residue_triples* triples, uint32_t a, uint32_t b);
