/*
 * Replaces the program's malloc family with versions that hand over to glibc's own functions,
 * except where a test wants an allocation to fail. A failing_heap sets the shared state and arms
 * it, and its destructor disarms it. That state belongs to the whole process, so one object should
 * live at a time.
 */
#include "failing_heap.h"

#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

bool armed = false;
bool keep_failing = false;
bool refused = false;
long countdown = 0;

// With countdown 2, two allocations pass and the third fails. The count then stays at -1, so later
// ones pass again, unless keep_failing refuses them all until disarmed.
bool refuse() {
    if (!armed) return false;
    if (countdown > 0) {
        --countdown;
        return false;
    }
    if (countdown == 0 || keep_failing) {
        countdown = -1;
        refused = true;
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return refuse() ? nullptr : __libc_malloc(size); }
void* calloc(size_t count, size_t size) { return refuse() ? nullptr : __libc_calloc(count, size); }
// A refused realloc leaves the old block untouched, and the caller still owns it.
void* realloc(void* block, size_t size) { return refuse() ? nullptr : __libc_realloc(block, size); }
void free(void* block) { __libc_free(block); }

}

failing_heap::failing_heap(long first_failure, bool persistent) {
    countdown = first_failure;
    keep_failing = persistent;
    refused = false;
    armed = true;
}

failing_heap::~failing_heap() { armed = false; }

bool failing_heap::failed() const { return refused; }
