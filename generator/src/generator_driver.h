#pragma once

#include <cstdio>

// The whole foldhashgen run, in three stages: read the rules from `input`
// to its end, search a hash function for their keys, write the header
// (enumeration, table, hash-key function) to standard output. Returns the
// exit code: 0 with a hash function, 1 after an error (reported on standard
// error).
int run_generator(std::FILE* input);
