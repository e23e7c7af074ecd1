// A header cut short by a write error must not end in success: the program
// reports it and exits with 1, whether standard output is a pipe whose
// reader has gone or a full device.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct run_result {
    int exit_code;
    std::string error_text;
};

std::string write_input(const std::string& text) {
    char path[] = "/tmp/foldhashgen_input_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    return path;
}

// Runs the program with `input` on standard input and `output_fd` as its
// standard output; collects standard error.
run_result run_with_output(const std::string& input_path, int output_fd) {
    int error_pipe[2];
    EXPECT_EQ(pipe(error_pipe), 0);
    pid_t child = fork();
    if (child == 0) {
        int in = open(input_path.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(output_fd, 1);
        dup2(error_pipe[1], 2);
        close(error_pipe[0]);
        execl(FOLDHASHGEN_PATH, FOLDHASHGEN_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(error_pipe[1]);
    run_result r{};
    char buffer[256];
    ssize_t n;
    while ((n = read(error_pipe[0], buffer, sizeof buffer)) > 0)
        r.error_text.append(buffer, static_cast<size_t>(n));
    close(error_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string many_rules() {
    std::string text;
    for (int i = 0; i < 2048; ++i) text += "ZT_FOLD(ADD(C_I32, C_I32))\n";
    return text;
}

class OutputErrors : public ::testing::TestWithParam<bool> {
protected:
    std::string input_path;
    void SetUp() override {
        input_path = write_input(GetParam() ? many_rules() : "ZT_FOLD(ADD)\nZT_FOLD(SUB)\n");
    }
    void TearDown() override { unlink(input_path.c_str()); }
};

TEST_P(OutputErrors, ClosedPipe) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    run_result r = run_with_output(input_path, out[1]);
    close(out[1]);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.error_text, "ERROR: Cannot write output\n");
}

TEST_P(OutputErrors, FullDevice) {
    int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    run_result r = run_with_output(input_path, full);
    close(full);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.error_text, "ERROR: Cannot write output\n");
}

// A short header fails at the final flush, a long one while it is written.
INSTANTIATE_TEST_SUITE_P(ShortAndLongHeader, OutputErrors, ::testing::Values(false, true));

TEST(OutputErrors, WorkingOutputSucceeds) {
    std::string input_path = write_input("ZT_FOLD(ADD)\n");
    int null_fd = open("/dev/null", O_WRONLY);
    run_result r = run_with_output(input_path, null_fd);
    close(null_fd);
    unlink(input_path.c_str());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.error_text, "");
}

}  // namespace
