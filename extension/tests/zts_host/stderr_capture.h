#pragma once

#include <cstdio>
#include <string>

// The debug engine reports request-memory leaks straight to standard
// error, past every callback of the server module. The host therefore
// sends its own standard error into a file while the engine runs and reads
// it back afterwards.
struct stderr_capture {
    int saved_fd = -1;
    std::FILE* file = nullptr;
};

// 0 when standard error now goes to the capture file.
int stderr_capture_start(stderr_capture& capture);

// Restores standard error and returns what was written meanwhile.
std::string stderr_capture_stop(stderr_capture& capture);
