#pragma once

#include <cstdint>

// The attempts of the hash search: the keys, in order, each go to their
// home slot or, when that is taken and is not the last slot, to the slot
// after it. The attempts of one table size and first shift share the home
// slots of their keys (see home_slots.h).

constexpr int32_t max_placed_keys = 2048;

// Starts the attempts of one table size (below 8192) and first shift.
// scaled[i] = (k << a) - k for key i < count; it stays readable, and zero
// from count up to a multiple of home_chunk, until the next start.
void start_placements(const uint32_t* scaled, int32_t count, uint32_t size);

// 1 when every key fits under second shift b, else 0. The second shift
// never decreases between two start_placements.
int32_t all_keys_fit(uint32_t b);

// The same, and sets *displaced when a key went to the slot after its home
// slot, also when a later key does not fit.
int32_t all_keys_fit_noting_displacement(uint32_t b, int32_t* displaced);

// The placement is compiled for these instruction sets; all_keys_fit uses
// the widest the processor has unless another is chosen (tests try each).
enum placement_isa { placement_baseline, placement_avx2, placement_avx512 };

int32_t placement_isa_available(placement_isa isa);
placement_isa widest_placement_isa();
void use_placement_isa(placement_isa isa);
