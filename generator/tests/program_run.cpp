/*
 * Runs the program under test in a child process, with unlinked temporary files behind its
 * standard streams where no descriptor is given, and gathers its exit code and output after it
 * ends.
 */
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int unlinked_temporary_file() {
    char path[] = "/tmp/foldhashgen_test_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    // The open descriptor keeps the file alive; its space is freed at the last close, even if a
    // test stops early.
    unlink(path);
    return fd;
}

std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

}  // namespace

int input_holding(const std::string& text) {
    int fd = unlinked_temporary_file();
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

program_run run_foldhashgen(int input_fd, int output_fd) {
    // Standard error goes to a file too: a pipe read only after the program
    // ends could fill up and stop it.
    int errors_fd = unlinked_temporary_file();
    int collected_output_fd = output_fd < 0 ? unlinked_temporary_file() : -1;
    pid_t child = fork();
    if (child == 0) {
        dup2(input_fd, 0);
        dup2(output_fd < 0 ? collected_output_fd : output_fd, 1);
        dup2(errors_fd, 2);
        execl(FOLDHASHGEN_PATH, FOLDHASHGEN_PATH, static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit keeps the child from flushing stdio buffers copied
        // from the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    program_run run{};
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child shared this file offset and left it at the end of what it wrote.
    lseek(errors_fd, 0, SEEK_SET);
    run.errors = read_all(errors_fd);
    close(errors_fd);
    if (collected_output_fd >= 0) {
        lseek(collected_output_fd, 0, SEEK_SET);
        run.output = read_all(collected_output_fd);
        close(collected_output_fd);
    }
    return run;
}
