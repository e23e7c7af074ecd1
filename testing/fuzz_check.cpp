#include "fuzz_check.h"

#include <cstring>
#include <unistd.h>

void report_broken_property(const char* property) {
    const char lead[] = "property broken: ";
    // Straight to the descriptor: `stderr` may be a capture stream right now.
    ssize_t ignored = write(2, lead, sizeof lead - 1);
    ignored = write(2, property, std::strlen(property));
    ignored = write(2, "\n", 1);
    (void)ignored;
    std::abort();
}
