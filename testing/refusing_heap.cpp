/*
 * Replaces the C allocation functions for the whole executable; malloc, calloc and realloc each
 * ask one shared plan whether to fail before forwarding to glibc's own entry points. A
 * refusing_heap object fills in that plan and disarms it on destruction.
 */
#include "refusing_heap.h"

#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

// The one heap of the process: file-scope state is what replacing malloc
// means.
struct refusal_plan {
    bool armed = false;
    bool persistent = false;
    bool refused = false;
    long countdown = 0;
};
refusal_plan plan;

bool refuse() {
    if (!plan.armed) return false;
    if (plan.countdown > 0) {
        --plan.countdown;
        return false;
    }
    // With first_refusal 2, calls 0 and 1 bring the countdown to 0 and call 2 is refused. The -1
    // then lets later calls through unless persistent.
    if (plan.countdown == 0 || plan.persistent) {
        plan.countdown = -1;
        plan.refused = true;
        errno = ENOMEM;
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return refuse() ? nullptr : __libc_malloc(size); }
void* calloc(size_t count, size_t size) { return refuse() ? nullptr : __libc_calloc(count, size); }
void* realloc(void* block, size_t size) { return refuse() ? nullptr : __libc_realloc(block, size); }
void free(void* block) { __libc_free(block); }
}

refusing_heap::refusing_heap(long first_refusal, bool persistent) {
    plan.countdown = first_refusal;
    plan.persistent = persistent;
    plan.refused = false;
    // Armed last, so that refuse() acts on a complete plan.
    plan.armed = true;
}

refusing_heap::~refusing_heap() { plan.armed = false; }

bool refusing_heap::refused() const { return plan.refused; }
