#pragma once

#include <cstddef>

// What the process holds: resident memory, the bytes the C heap has
// handed out (the engine's request memory lives outside the C heap, in its
// own mappings, and shows in the resident size only), and open file
// descriptors (a file or directory search left open by a request).
struct process_usage {
    long resident_kib;
    size_t heap_in_use;
    long open_descriptors;
};

process_usage process_usage_now();
