#pragma once

#include "hash_search.h"

#include <cstdint>

// The hash search written down step by step, with no shortcuts: the
// reference that the fast search must agree with. Same contract as
// find_hash_function, with found->slots as its working table.
bool plain_find_hash_function(const uint32_t* rule_keys, int32_t rule_count, hash_table* found);
