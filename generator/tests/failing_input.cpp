#include "failing_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

failing_input make_failing_input(const std::string& text) {
    int ends[2] = {-1, -1};
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    // Smaller than a pipe's buffer, so the write does not wait for a reader.
    EXPECT_LT(text.size(), 65536u);
    EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    EXPECT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    return {ends[0], ends[1]};
}

void close_failing_input(const failing_input& input) {
    close(input.read_fd);
    close(input.write_fd);
}
