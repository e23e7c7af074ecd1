#pragma once

#include "hash_search.h"

#include <cstdint>
#include <ostream>
#include <vector>

// What one search gave, as plain values: whether it found a function, the
// function and the table's slots. The tests and the benchmark compare the
// fast search with the plain one through it.
struct search_outcome {
    bool found;
    hash_function function;  // zero when nothing was found
    std::vector<uint32_t> table;
};

bool operator==(const search_outcome& x, const search_outcome& y);
std::ostream& operator<<(std::ostream& out, const search_outcome& o);

// The fast search, with the working state (and placement) of `search`.
search_outcome fast_search(hash_search* search, const std::vector<uint32_t>& rule_keys);
search_outcome plain_search(const std::vector<uint32_t>& rule_keys);
