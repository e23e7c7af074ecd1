#pragma once

#include <cstdio>

// The whole foldhashgen run: reads rule text from `input` to its end, then
// writes the header to standard output. Returns the exit code: 0 with a
// hash function, 1 after an error (reported on standard error).
int run_generator(std::FILE* input);
