#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What one foldhashgen run gave: exit code, standard output, standard error.
struct captured_run {
    int exit_code;
    std::string output;
    std::string errors;
};

// Runs the whole program flow in this process on `data` as standard input,
// with standard output and standard error caught in memory. The run frees
// what it allocates on every path, so runs can follow one another (the
// leak checker of the fuzzing build holds it to that).
captured_run run_generator_on(const uint8_t* data, size_t size);
