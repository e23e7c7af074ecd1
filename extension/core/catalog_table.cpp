#include "catalog_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t descriptor_size = 8;

// Zero-length entries point here rather than at null, so that a caller
// copying `length` bytes never hands null to memcpy.
const char no_bytes[1] = {'\0'};

uint32_t string_length(const unsigned char* file, uint32_t table_offset, uint32_t index) {
    return read_le32(file + table_offset + descriptor_size * index);
}

uint32_t string_offset(const unsigned char* file, uint32_t table_offset, uint32_t index) {
    return read_le32(file + table_offset + descriptor_size * index + 4);
}

}  // namespace

uint32_t read_le32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

bool check_catalog_table(const unsigned char* file, uint64_t size, uint32_t count,
                         uint32_t table_offset, const char* kind, char* detail,
                         size_t detail_size) {
    if (uint64_t{table_offset} + descriptor_size * count > size) {
        std::snprintf(detail, detail_size, "%s table: outside the file", kind);
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        uint64_t end = uint64_t{string_offset(file, table_offset, index)} +
                       string_length(file, table_offset, index);
        if (end > size) {
            std::snprintf(detail, detail_size, "%s %u: outside the file", kind,
                          static_cast<unsigned>(index));
            return false;
        }
    }
    return true;
}

catalog_entry* build_catalog_table(const unsigned char* file, uint32_t count,
                                   uint32_t table_offset) {
    uint64_t packed_size = 0;
    uint64_t range_start = UINT64_MAX;
    uint64_t range_end = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(file, table_offset, index);
        if (length == 0) continue;
        uint64_t start = string_offset(file, table_offset, index);
        packed_size += length;
        if (start < range_start) range_start = start;
        if (start + length > range_end) range_end = start + length;
    }
    uint64_t range_size = range_end > range_start ? range_end - range_start : 0;
    bool packed = packed_size <= range_size;
    uint64_t block_size = packed ? packed_size : range_size;

    // At least one record, so that an empty catalog still yields a table
    // (a null msgid table would mean "not loaded yet").
    auto* table = static_cast<catalog_entry*>(
        std::malloc(sizeof(catalog_entry) * (count == 0 ? 1 : size_t{count})));
    if (table == nullptr) return nullptr;
    char* block = nullptr;
    if (block_size != 0) {
        block = static_cast<char*>(std::malloc(static_cast<size_t>(block_size)));
        if (block == nullptr) {
            std::free(table);
            return nullptr;
        }
        if (!packed) std::memcpy(block, file + range_start, static_cast<size_t>(block_size));
    }

    size_t next = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(file, table_offset, index);
        uint32_t start = string_offset(file, table_offset, index);
        table[index].length = length;
        if (length == 0) {
            table[index].bytes = no_bytes;
        } else if (packed) {
            std::memcpy(block + next, file + start, length);
            table[index].bytes = block + next;
            next += length;
        } else {
            table[index].bytes = block + (start - range_start);
        }
    }
    return table;
}

void release_catalog_table(catalog_entry* table, uint32_t count) {
    if (table == nullptr) return;
    // The block begins at the lowest string address either way it was built.
    const char* block = nullptr;
    for (uint32_t index = 0; index < count; ++index) {
        if (table[index].length != 0 && (block == nullptr || table[index].bytes < block)) {
            block = table[index].bytes;
        }
    }
    std::free(const_cast<char*>(block));
    std::free(table);
}
