#ifndef QZ_CATALOG_TABLE_H
#define QZ_CATALOG_TABLE_H

#include <cstddef>
#include <cstdint>

#include "catalog_entry.h"

// Little-endian 32-bit word at `at`.
uint32_t read_le32(const unsigned char* at);

// True when the `count` descriptors at `table_offset` and every string they
// name lie inside the `size` bytes of `file`. Otherwise writes what is wrong
// ("<kind> table: outside the file", "<kind> <i>: outside the file") into
// `detail` and returns false.
bool check_catalog_table(const unsigned char* file, uint64_t size, uint32_t count,
                         uint32_t table_offset, const char* kind, char* detail,
                         size_t detail_size);

// A table of `count` entries for a checked descriptor table, its strings
// copied into one heap block: packed one after another, or, when the
// descriptors overlap so that packing would need more, as one copy of the
// file range they cover. Either way the block is no larger than the file.
// Entries of length 0 own no bytes. Null when the heap is exhausted.
catalog_entry* build_catalog_table(const unsigned char* file, uint32_t count,
                                   uint32_t table_offset);

// Frees a table made by build_catalog_table, with its block. The extension
// never does this (tables live as long as the process); tests and tools do.
void release_catalog_table(catalog_entry* table, uint32_t count);

#endif
