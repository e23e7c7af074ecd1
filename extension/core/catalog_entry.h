#pragma once

#include <cstdint>

namespace qz {

// One catalog string: exactly `length` bytes, not NUL-terminated.
// `bytes` is never read when `length` is 0.
struct catalog_entry {
    uint32_t length;
    const char* bytes;
};

// How many entries of a table hold a NUL byte, when nobody counted them.
constexpr uint32_t unknown_nul_holders = UINT32_MAX;

// Where zero-length entries point rather than at null, so that a caller
// copying `length` bytes never hands null to memcpy.
extern const char no_bytes[1];

// Where the entry's bytes begin: `no_bytes` for every empty one, whatever
// it points at, so that an empty string is told by its address alone.
inline const char* start_of(const catalog_entry& entry) {
    return entry.length == 0 ? no_bytes : entry.bytes;
}

}  // namespace qz
