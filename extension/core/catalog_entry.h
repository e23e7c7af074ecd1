#pragma once

#include <cstdint>

namespace qz {

// One catalog string: exactly `length` bytes, not NUL-terminated.
// `bytes` is never read when `length` is 0.
struct catalog_entry {
    uint32_t length;
    const char* bytes;
};

}  // namespace qz
