#pragma once

#include <cstdint>

// Writes the table: size + 1 elements, the last one always 0.
void emit_hash_table(const uint32_t* slots, uint32_t size);

// Searches a hash function for the rule keys and writes the table, the
// semi-perfect marker line (when set) and the hash-key function. Returns 1;
// when no function exists below 8192 slots, writes the one-slot fallback
// table and a function returning 0, and returns 0.
int32_t find_hash_function(const uint32_t* rule_keys, int32_t rule_count);
