#ifndef QZ_PROCESS_MEMORY_H
#define QZ_PROCESS_MEMORY_H

#include <cstddef>

// The process's resident memory and the bytes the C heap has handed out
// (the engine's request memory lives outside the C heap, in its own
// mappings, and shows in the resident size only).
struct memory_use {
    long resident_kib;
    size_t heap_in_use;
};

memory_use memory_now();

#endif
