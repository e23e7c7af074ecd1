#pragma once

#include <cstdint>

// A pattern key names an instruction pattern by the ids of its instruction
// and its two operands, 7 bits each (0 for a wildcard or an absent operand).
constexpr uint32_t name_id_bits = 7;
constexpr uint32_t pattern_key_bits = 3 * name_id_bits;
constexpr uint32_t pattern_key_mask = (uint32_t{1} << pattern_key_bits) - 1u;  // 0x1fffff

// A rule key is the rule's index (the value of its enumerator) above its
// pattern key; the index has the 11 bits that are left.
constexpr int32_t max_rules = int32_t{1} << (32 - pattern_key_bits);  // 2048

inline uint32_t make_pattern_key(uint32_t instruction, uint32_t first, uint32_t second) {
    return instruction | first << name_id_bits | second << 2 * name_id_bits;
}

inline uint32_t make_rule_key(int32_t rule_index, uint32_t pattern_key) {
    return static_cast<uint32_t>(rule_index) << pattern_key_bits | pattern_key;
}
