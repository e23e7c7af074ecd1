#pragma once

#include "name_table.h"

#include <cstdint>

// The 8 bytes that begin every rule line.
constexpr const char rule_prefix[] = "ZT_FOLD(";
constexpr uint32_t rule_prefix_length = 8;

// Turns the pattern of a rule line into its 21-bit pattern key (see
// rule_key.h), looking names up in `opcode_names` (load_opcode_names).
// `line` is zero-terminated and begins with the rule prefix. Returns 0 when
// the pattern is malformed, names an unknown identifier, or computes to 0.
uint32_t parse_rule_pattern(const name_table* opcode_names, const char* line);
