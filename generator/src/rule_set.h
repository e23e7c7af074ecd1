#pragma once

#include "rule_key.h"

#include <cstdint>

// The accepted rules in input order: rule i came from line rule_lines[i]
// and has the rule key rule_keys[i] (its index above its pattern key).
struct rule_set {
    int32_t rule_count;
    uint32_t rule_lines[max_rules];
    uint32_t rule_keys[max_rules];
};
