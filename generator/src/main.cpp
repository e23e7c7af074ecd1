#include "generator_driver.h"
#include "standard_streams.h"

#include <cstdio>

// foldhashgen: fold rules on standard input, the C header of their rule
// enumeration and hash table on standard output. Arguments are ignored.
int main() {
    prepare_standard_streams();
    return run_generator(stdin);
}
