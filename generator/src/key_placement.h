#pragma once

#include "exact_remainder.h"
#include "hash_function.h"
#include "home_slots.h"
#include "rule_key.h"

#include <cstdint>

// The attempts of the hash search: the keys, in order, each go to their
// home slot or, when that is taken and is not the last slot, to the slot
// after it. The attempts of one table size and first shift share the home
// slots of their keys (see home_slots.h).

// The placement is compiled for these instruction sets; all_keys_fit uses
// the widest the processor has unless another is chosen (tests try each).
enum placement_isa { placement_baseline, placement_avx2, placement_avx512 };
constexpr placement_isa every_placement_isa[] = {placement_baseline, placement_avx2,
                                                 placement_avx512};

struct key_placement;
using all_keys_fit_fn = bool (*)(key_placement* placement, uint32_t b);

// The attempts' working state; a new one is ready for start_placements.
struct key_placement {
    // Keys and home slots of the current size and first shift.
    const uint32_t* scaled;
    int32_t count;
    exact_remainder size;
    uint32_t wrap;  // 2^32 mod size
    int32_t chunks_ready;
    uint32_t chunk_shift[max_rules / home_chunk];
    alignas(64) uint32_t home[max_rules];

    // A slot is taken in the current attempt when it holds the attempt's
    // generation; every value in the table is at most that generation, which
    // the branch-free placement relies on. The table includes the slot
    // after the largest table, which marks the end of a table. Byte-sized
    // generations keep the table small (8 KB); clearing it every 255
    // attempts adds about 32 bytes of writes to an attempt.
    alignas(64) uint8_t taken[max_table_size + 2] = {};
    uint8_t generation = 0;

    all_keys_fit_fn fit = nullptr;  // null until the first attempt: the widest
};

// Starts the attempts of one table size and first shift. scaled[i] =
// (k << a) - k for key i < count; it stays readable, and zero from count up
// to a multiple of home_chunk, until the next start.
void start_placements(key_placement* placement, const uint32_t* scaled, int32_t count,
                      uint32_t size);

// True when every key fits under second shift b. The second shift never
// decreases between two start_placements.
bool all_keys_fit(key_placement* placement, uint32_t b);

// The same, and sets *displaced when a key went to the slot after its home
// slot, also when a later key does not fit.
bool all_keys_fit_noting_displacement(key_placement* placement, uint32_t b, bool* displaced);

bool placement_isa_available(placement_isa isa);
placement_isa widest_placement_isa();
void use_placement_isa(key_placement* placement, placement_isa isa);
