#pragma once

#include "hash_search.h"

#include <cstdint>

// Writes the table: size + 1 elements, the last one always 0.
void emit_hash_table(const uint32_t* slots, uint32_t size);

// Writes the rest of the header after the enumeration: the table of
// `found`, the semi-perfect marker line when set and the hash-key function;
// with no table found (null), the one-slot fallback table and a function
// that returns 0.
void write_hash_table(const hash_table* found);
