#pragma once

// Heap exhaustion on demand, for the executable that links failing_heap.cpp
// (it replaces malloc and friends; never combine it with a sanitizer).
//
// While a failing_heap object lives, allocation number `first_failure`
// (counting from 0) fails, and so does every later one when `persistent`.
class failing_heap {
public:
    failing_heap(long first_failure, bool persistent);
    ~failing_heap();
    failing_heap(const failing_heap&) = delete;
    failing_heap& operator=(const failing_heap&) = delete;

    // Whether any allocation was refused.
    bool failed() const;
};

