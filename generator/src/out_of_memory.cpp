#include "out_of_memory.h"

#include <cstdio>
#include <cstdlib>

void fail_out_of_memory() {
    std::fputs("ERROR: Out of memory\n", stderr);
    std::fflush(stderr);
    // No exit handlers: standard output holds nothing worth flushing here.
    std::_Exit(1);
}
