#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property is a crash to the fuzzer: it saves the input that broke
// it. The message goes to the process's error output (file descriptor 2), so
// it is seen even while the program's standard error is being captured.
void report_broken_property(const char* property);

inline void fuzz_check(bool holds, const char* property) {
    if (!holds) report_broken_property(property);
}
