#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog_entry.h"
#include "catalog_file.h"

namespace qz {

constexpr uint64_t catalog_descriptor_size = 8;

// Little-endian 32-bit word at `at`.
inline uint32_t read_le32(const unsigned char* at) noexcept {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// How a table's strings sit in memory. Without a header they are packed one
// after another. With one, every string of at least one byte is laid out as
// a header of `header_size` bytes, its bytes and a NUL, at a multiple of 8:
// the host can then hand out a string in its own string form without a copy.
struct string_layout {
    uint32_t header_size = 0;
    // Fills the header of a string whose bytes and NUL are already in place.
    void (*write_header)(void* header, const char* bytes, uint32_t length) = nullptr;
};

// Bytes a string of `length` bytes takes in `layout` (0 for an empty one
// laid out with a header: empty strings own no bytes).
uint64_t laid_out_size(uint32_t length, const string_layout& layout) noexcept;

// Lays a string of at least one byte out at `at`, which has room for
// laid_out_size: its header, bytes and NUL with a header, the bytes alone
// without. Returns where its bytes begin.
const char* place_string(char* at, const char* bytes, uint32_t length,
                         const string_layout& layout) noexcept;

// A table of strings read from one file: entries in the file's order, their
// bytes in one block (null when every string is empty), which the entries'
// offsets count from.
struct string_table {
    catalog_entry* entries = nullptr;
    char* block = nullptr;
    uint32_t count = 0;
    // How many of its strings hold a NUL (plural entries), counted while
    // they were read, or unknown_nul_holders: what reads them later for
    // their NULs need not when it is 0.
    uint32_t nul_holders = unknown_nul_holders;
};

void release_string_table(string_table& table) noexcept;

// Entry `index`'s bytes, as start_of gives them.
inline const char* start_of(const string_table& table, uint32_t index) {
    return start_of(table.block, table.entries[index]);
}

inline std::string_view text_of(const string_table& table, uint32_t index) {
    return text_of(table.block, table.entries[index]);
}

enum class table_result {
    ok,
    outside_file,  // a descriptor table or string lies outside the file
    too_large,     // laid out, the strings would take 4 GiB or more
    out_of_memory,
    read_failed,  // `file` tells what the failed read got
};

// Where a table's strings lie in the file and what they take laid out,
// found while its descriptors are checked.
struct string_survey {
    uint64_t block_size = 0;  // the strings as the layout places them
    uint64_t range_start = UINT64_MAX;
    uint64_t range_end = 0;     // the file range covering every string
    bool in_file_order = true;  // each string after the one before, no overlap
    // In file order, and each string's laid-out size at least the file
    // bytes from its start to the next string's: the range read into the
    // end of the block then never has a byte written over before it is
    // moved to its place, which is never after it.
    bool lays_out_in_place = true;
    uint64_t range_size() const { return range_end > range_start ? range_end - range_start : 0; }
};

// Reads the `count` descriptors at `offset` into the memory of the table
// they become, checks that every string they name lies inside the file, and
// surveys the strings as `layout` would place them. On outside_file writes
// "<kind> table: outside the file" or "<kind> <i>: outside the file" into
// `detail`, on too_large "<kind> strings: <n> bytes laid out, too large".
// On any result but ok, `table` is empty.
table_result read_descriptors(catalog_file& file, uint32_t count, uint32_t offset, const char* kind,
                              const string_layout& layout, string_table& table,
                              string_survey& survey, char* detail, size_t detail_size) noexcept;

// Reads the strings of a table that read_descriptors accepted, with the
// survey and layout it was given, and turns its descriptors into entries.
// On failure the table is released.
table_result fill_string_table(catalog_file& file, string_table& table, const string_survey& survey,
                               const string_layout& layout) noexcept;

}  // namespace qz
