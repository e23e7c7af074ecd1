#ifndef QZ_CATALOG_ENTRY_H
#define QZ_CATALOG_ENTRY_H

#include <cstdint>

// One catalog string: exactly `length` bytes, not NUL-terminated.
// `bytes` is never read when `length` is 0.
struct catalog_entry {
    uint32_t length;
    const char* bytes;
};

#endif
