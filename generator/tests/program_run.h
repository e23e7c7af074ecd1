#pragma once

#include <string>

// Runs of the foldhashgen program itself (POSIX only), for the behaviours
// that only a whole process shows: exit codes and what reaches the standard
// streams when they fail.

struct program_run {
    int exit_code;
    std::string output;  // empty when standard output went to a given descriptor
    std::string errors;
};

// A descriptor reading `text` from its start (an unlinked temporary file).
int input_holding(const std::string& text);

// Runs the program with `input_fd` as its standard input and `output_fd` as
// its standard output, or with its standard output collected when
// `output_fd` is -1; standard error is collected.
program_run run_foldhashgen(int input_fd, int output_fd = -1);
