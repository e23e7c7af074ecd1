#pragma once

#include <cstdint>

// The 8 bytes that begin every rule line.
constexpr const char rule_prefix[] = "ZT_FOLD(";
constexpr uint32_t rule_prefix_length = 8;

// Turns the pattern of a rule line into its 21-bit pattern key: instruction
// id, first operand id << 7, second operand id << 14 (wildcards and absent
// operands count 0). `line` is zero-terminated and begins with the rule
// prefix. Returns 0 when the pattern is malformed, names an unknown
// identifier, or computes to 0. Reads `opcode_names`.
uint32_t parse_rule_pattern(const char* line);
