/*
 * Takes a snapshot of the process's memory from the kernel's status file and glibc's heap
 * statistics.
 */
#include "process_memory.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>

static long resident_kib()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    // Stays -1 if no VmRSS line turns up, so a failed reading differs from a real size.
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

memory_use memory_now()
{
    const struct mallinfo2 heap = mallinfo2();
    // hblkhd adds the blocks malloc mapped separately, which uordblks leaves out.
    return memory_use{resident_kib(), heap.uordblks + heap.hblkhd};
}
