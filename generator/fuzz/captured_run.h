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
// with standard output and standard error caught in memory, then releases
// the name table, which the program leaves to process exit after an input
// error, so nothing piles up from run to run.
captured_run run_generator_on(const uint8_t* data, size_t size);
