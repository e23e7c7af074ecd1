// A header cut short by a write error must not end in success: the program
// reports it and exits with 1, whether standard output is a pipe whose
// reader has gone or a full device.
#include "program_run.h"
#include "rule_key.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string many_rules() {
    std::string text;
    for (int32_t i = 0; i < max_rules; ++i) text += "ZT_FOLD(ADD(C_I32, C_I32))\n";
    return text;
}

class OutputErrors : public ::testing::TestWithParam<bool> {
protected:
    int input_fd = input_holding(GetParam() ? many_rules() : "ZT_FOLD(ADD)\nZT_FOLD(SUB)\n");
    void TearDown() override { close(input_fd); }
};

TEST_P(OutputErrors, ClosedPipe) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    program_run r = run_foldhashgen(input_fd, out[1]);
    close(out[1]);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.errors, "ERROR: Cannot write output\n");
}

TEST_P(OutputErrors, FullDevice) {
    int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    program_run r = run_foldhashgen(input_fd, full);
    close(full);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.errors, "ERROR: Cannot write output\n");
}

// A short header fails at the final flush, a long one while it is written.
INSTANTIATE_TEST_SUITE_P(ShortAndLongHeader, OutputErrors, ::testing::Values(false, true));

TEST(OutputErrors, WorkingOutputSucceeds) {
    int input_fd = input_holding("ZT_FOLD(ADD)\n");
    int null_fd = open("/dev/null", O_WRONLY);
    program_run r = run_foldhashgen(input_fd, null_fd);
    close(null_fd);
    close(input_fd);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.errors, "");
}

}  // namespace
