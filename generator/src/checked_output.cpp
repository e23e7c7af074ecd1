#include "checked_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail_output() {
    std::fputs("ERROR: Cannot write output\n", stderr);
    std::fflush(stderr);
    // _Exit leaves the rest of the buffered header unwritten: retrying the
    // write at exit could add later parts of the header after a gap.
    std::_Exit(1);
}

}  // namespace

void write_output(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int written = std::vfprintf(stdout, format, args);
    va_end(args);
    if (written < 0 || std::ferror(stdout)) fail_output();
}

void finish_output() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail_output();
}
