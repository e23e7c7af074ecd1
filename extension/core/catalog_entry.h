#pragma once

#include <cstdint>
#include <string_view>

namespace qz {

// One catalog string: exactly `length` bytes, not NUL-terminated, at
// `offset` bytes from the start of its table's block. An offset rather than
// a pointer, so that a table reads the same wherever its block lies: in the
// heap, or in a compiled image each process maps at an address of its own.
// `offset` is never read when `length` is 0.
struct catalog_entry {
    uint32_t length;
    uint32_t offset;
};

// How many entries of a table hold a NUL byte, when nobody counted them.
constexpr uint32_t unknown_nul_holders = UINT32_MAX;

// Where zero-length entries begin rather than at null, so that a caller
// copying `length` bytes never hands null to memcpy.
extern const char no_bytes[1];

// Where the entry's bytes begin in `block`: `no_bytes` for every empty
// one, so that an empty string is told by its address alone.
inline const char* start_of(const char* block, const catalog_entry& entry) {
    return entry.length == 0 ? no_bytes : block + entry.offset;
}

// The entry's bytes, as lookups hand them out.
inline std::string_view text_of(const char* block, const catalog_entry& entry) {
    return std::string_view(start_of(block, entry), entry.length);
}

}  // namespace qz
