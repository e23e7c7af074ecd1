/*
 * Sets process-wide stream behaviour for each platform: binary output modes on Windows, an ignored
 * SIGPIPE elsewhere.
 */
#include "standard_streams.h"

#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

void prepare_standard_streams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
#else
#include <csignal>

void prepare_standard_streams() { std::signal(SIGPIPE, SIG_IGN); }
#endif
