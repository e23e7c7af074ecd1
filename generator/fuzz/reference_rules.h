#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What foldhashgen must make of an input, worked out independently of its
// line reader and parser: the rule lines in input order with their numbers
// and pattern keys, or the one input error that ends the run.
struct expected_rules {
    std::vector<uint32_t> line_numbers;
    std::vector<uint32_t> pattern_keys;
    // Empty when every rule is accepted; else the whole error line.
    std::string error_line;
};

// Reads `data` as text (CR LF as LF, Ctrl-Z ends the input), in pieces of at
// most 4094 characters that end after a line feed, numbering lines from 1;
// a piece that begins with "ZT_FOLD(" is a rule. At most 2048 rules.
expected_rules reference_read_rules(const uint8_t* data, size_t size);
