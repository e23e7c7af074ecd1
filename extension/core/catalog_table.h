#ifndef QZ_CATALOG_TABLE_H
#define QZ_CATALOG_TABLE_H

#include <cstddef>
#include <cstdint>

#include "catalog_entry.h"
#include "catalog_file.h"

constexpr uint64_t catalog_descriptor_size = 8;

// Little-endian 32-bit word at `at`.
uint32_t read_le32(const unsigned char* at);

// Memory for a table of `count` entries, at least one, so that an empty
// catalog still yields a table (a null msgid table means "not loaded yet").
// Null when the heap is exhausted. Until fill_catalog_table has filled it,
// std::free releases it.
catalog_entry* allocate_catalog_table(uint32_t count);

// Where the file's `count` descriptors of the table are read to: the last
// 8 * count bytes of the table's own memory, which fill_catalog_table turns
// into entries in place, so that no other copy of them is needed.
unsigned char* catalog_descriptors(catalog_entry* table, uint32_t count);

// True when every string that the `count` descriptors name lies inside a
// file of `size` bytes. Otherwise writes "<kind> <i>: outside the file" into
// `detail` and returns false.
bool check_catalog_strings(const unsigned char* descriptors, uint32_t count, uint64_t size,
                           const char* kind, char* detail, size_t detail_size);

enum catalog_fill_result {
    catalog_fill_ok,
    catalog_fill_out_of_memory,
    catalog_fill_read_failed,  // `file` tells what the failed read got
};

// Reads the strings of a checked table from `file` into one heap block and
// turns its descriptors into entries. The strings are packed one after
// another in table order; when the descriptors overlap so that packing would
// need more, the block is one copy of the file range they cover instead.
// Either way the block is no larger than the file. Entries of length 0 own
// no bytes. On failure nothing is kept but the table's memory.
catalog_fill_result fill_catalog_table(catalog_file& file, catalog_entry* table, uint32_t count);

// Frees a filled table with its block. The extension never does this
// (tables live as long as the process); tests and tools do.
void release_catalog_table(catalog_entry* table, uint32_t count);

#endif
