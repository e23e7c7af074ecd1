#pragma once

#include <cstdint>

namespace qz {

// One catalog string: exactly `length` bytes, not NUL-terminated.
// `bytes` is never read when `length` is 0.
struct catalog_entry {
    uint32_t length;
    const char* bytes;
};

// Where zero-length entries point rather than at null, so that a caller
// copying `length` bytes never hands null to memcpy.
extern const char no_bytes[1];

}  // namespace qz
