#pragma once

// Heap exhaustion on demand for the executable that links refusing_heap.cpp
// (it replaces malloc and friends: glibc only, never with a sanitizer). A
// refused allocation answers as the C library's does when memory runs out:
// null, with ENOMEM in errno, so that the library's own callers (fopen,
// opendir) report it as they would.
//
// While a refusing_heap object lives, allocation number `first_refusal`
// (counting from 0) is refused, and so is every later one when `persistent`.
class refusing_heap {
public:
    refusing_heap(long first_refusal, bool persistent);
    ~refusing_heap();
    refusing_heap(const refusing_heap&) = delete;
    refusing_heap& operator=(const refusing_heap&) = delete;

    // Whether any allocation was refused.
    bool refused() const;
};
