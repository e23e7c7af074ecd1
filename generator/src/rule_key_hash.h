#pragma once

#include <cstdint>

// Rule keys carry the pattern key in their low 21 bits and the rule index
// above it; only the pattern key is hashed.
constexpr uint32_t pattern_key_mask = 0x1fffffu;

// ((k << a) - k) << b, every step modulo 2^32; a <= 30, b <= 31.
inline uint32_t rule_key_hash(uint32_t k, uint32_t a, uint32_t b) { return ((k << a) - k) << b; }
