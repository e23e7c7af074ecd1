#include "process_usage.h"

#include <dirent.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>

static long resident_kib() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            std::sscanf(line + 6, "%ld", &kib);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

// Entries of /proc/self/fd other than "." and "..", the listing's own
// descriptor included (the same one at every count).
static long open_descriptors() {
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr) {
        return -1;
    }
    long count = 0;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            ++count;
        }
    }
    closedir(listing);
    return count;
}

process_usage process_usage_now() {
    // Free pages the C heap keeps cached in its arenas (one per thread
    // that allocated) go back to the system first: the resident size then
    // shows what the process holds, not how its frees were spread.
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    return process_usage{resident_kib(), heap.uordblks + heap.hblkhd, open_descriptors()};
}
