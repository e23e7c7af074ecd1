#include "catalog_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Descriptors are read into the table's memory and converted in place.
static_assert(sizeof(catalog_entry) >= catalog_descriptor_size,
              "an entry must have room for the descriptor it replaces");

// Zero-length entries point here rather than at null, so that a caller
// copying `length` bytes never hands null to memcpy.
const char no_bytes[1] = {'\0'};

uint32_t string_length(const unsigned char* descriptors, uint32_t index) {
    return read_le32(descriptors + catalog_descriptor_size * index);
}

uint32_t string_offset(const unsigned char* descriptors, uint32_t index) {
    return read_le32(descriptors + catalog_descriptor_size * index + 4);
}

// Where the table's strings lie in the file, and how they can be copied.
struct string_survey {
    uint64_t packed_size = 0;         // the strings' lengths added up
    uint64_t range_start = UINT64_MAX;
    uint64_t range_end = 0;           // the file range covering every string
    bool in_file_order = true;        // each string after the one before, no overlap
    uint64_t range_size() const { return range_end > range_start ? range_end - range_start : 0; }
};

string_survey survey_strings(const unsigned char* descriptors, uint32_t count) {
    string_survey survey;
    uint64_t previous_end = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        if (length == 0) continue;
        uint64_t start = string_offset(descriptors, index);
        survey.packed_size += length;
        if (start < survey.range_start) survey.range_start = start;
        if (start + length > survey.range_end) survey.range_end = start + length;
        if (start < previous_end) survey.in_file_order = false;
        previous_end = start + length;
    }
    return survey;
}

// Moves each string of a range read whole to its packed place. Strings in
// file order only ever move towards the start, over bytes already used.
void pack_in_place(char* block, const unsigned char* descriptors, uint32_t count,
                   uint64_t range_start) {
    size_t next = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        if (length == 0) continue;
        std::memmove(block + next, block + (string_offset(descriptors, index) - range_start),
                     length);
        next += length;
    }
}

void pack_from(char* block, const char* range, const unsigned char* descriptors, uint32_t count,
               uint64_t range_start) {
    size_t next = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        if (length == 0) continue;
        std::memcpy(block + next, range + (string_offset(descriptors, index) - range_start), length);
        next += length;
    }
}

// Reads the strings into one block: the block, or null with `result` set.
char* read_strings(catalog_file& file, const unsigned char* descriptors, uint32_t count,
                   const string_survey& survey, bool& packed, catalog_fill_result& result) {
    uint64_t range_size = survey.range_size();
    packed = survey.packed_size <= range_size;
    result = catalog_fill_out_of_memory;
    if (range_size > SIZE_MAX) return nullptr;
    size_t range = static_cast<size_t>(range_size);
    auto packed_size = static_cast<size_t>(survey.packed_size);

    // Strings in file order with at most a NUL between them, as catalog
    // compilers write them: read the range straight into the block and pack
    // it there. The tail this frees (a byte per string) stays with the block:
    // shrinking it would cost a remapping of the block, more than it saves.
    if (!packed || (survey.in_file_order && range - packed_size <= count)) {
        char* block = static_cast<char*>(std::malloc(range));
        if (block == nullptr) return nullptr;
        if (!read_catalog_bytes(file, survey.range_start, range, block)) {
            std::free(block);
            result = catalog_fill_read_failed;
            return nullptr;
        }
        if (packed && packed_size < range) {
            pack_in_place(block, descriptors, count, survey.range_start);
        }
        return block;
    }

    // Strings scattered over the file: gather them from a passing copy of
    // the range, taken after the block so that its release leaves no gap.
    char* block = static_cast<char*>(std::malloc(packed_size));
    char* scratch = block == nullptr ? nullptr : static_cast<char*>(std::malloc(range));
    if (scratch == nullptr) {
        std::free(block);
        return nullptr;
    }
    if (!read_catalog_bytes(file, survey.range_start, range, scratch)) {
        std::free(scratch);
        std::free(block);
        result = catalog_fill_read_failed;
        return nullptr;
    }
    pack_from(block, scratch, descriptors, count, survey.range_start);
    std::free(scratch);
    return block;
}

}  // namespace

uint32_t read_le32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

catalog_entry* allocate_catalog_table(uint32_t count) {
    return static_cast<catalog_entry*>(
        std::malloc(sizeof(catalog_entry) * (count == 0 ? 1 : size_t{count})));
}

unsigned char* catalog_descriptors(catalog_entry* table, uint32_t count) {
    return reinterpret_cast<unsigned char*>(table) +
           (sizeof(catalog_entry) - catalog_descriptor_size) * size_t{count};
}

bool check_catalog_strings(const unsigned char* descriptors, uint32_t count, uint64_t size,
                           const char* kind, char* detail, size_t detail_size) {
    for (uint32_t index = 0; index < count; ++index) {
        uint64_t end = uint64_t{string_offset(descriptors, index)} + string_length(descriptors, index);
        if (end > size) {
            std::snprintf(detail, detail_size, "%s %u: outside the file", kind,
                          static_cast<unsigned>(index));
            return false;
        }
    }
    return true;
}

catalog_fill_result fill_catalog_table(catalog_file& file, catalog_entry* table, uint32_t count) {
    const unsigned char* descriptors = catalog_descriptors(table, count);
    string_survey survey = survey_strings(descriptors, count);
    char* block = nullptr;
    bool packed = true;
    if (survey.packed_size != 0) {
        catalog_fill_result result;
        block = read_strings(file, descriptors, count, survey, packed, result);
        if (block == nullptr) return result;
    }

    // Descriptor i lies at or after entry i's place, and is read before
    // entry i is written over it.
    size_t next = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        uint32_t start = string_offset(descriptors, index);
        if (length == 0) {
            table[index] = catalog_entry{0, no_bytes};
        } else if (packed) {
            table[index] = catalog_entry{length, block + next};
            next += length;
        } else {
            table[index] = catalog_entry{length, block + (start - survey.range_start)};
        }
    }
    return catalog_fill_ok;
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
