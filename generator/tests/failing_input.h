#pragma once

#include <string>

// A pipe that holds `text` and then fails: its reading end does not wait
// for data (O_NONBLOCK) and its writing end stays open, so once `text` has
// been read a read fails (EAGAIN) instead of seeing the end of the input.
// POSIX only. Both ends are closed on exec; close them with
// close_failing_input.
struct failing_input {
    int read_fd;
    int write_fd;
};

failing_input make_failing_input(const std::string& text);
void close_failing_input(const failing_input& input);
