#include "string_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qz {

const char no_bytes[1] = {'\0'};

namespace {

// Descriptors are read into the table's memory and converted in place.
static_assert(sizeof(catalog_entry) >= catalog_descriptor_size,
              "an entry must have room for the descriptor it replaces");

constexpr size_t layout_alignment = 8;

// The descriptors sit in the last 8 * count bytes of the table's memory.
unsigned char* descriptors_of(const string_table& table) {
    return reinterpret_cast<unsigned char*>(table.entries) +
           (sizeof(catalog_entry) - catalog_descriptor_size) * size_t{table.count};
}

uint32_t string_length(const unsigned char* descriptors, uint32_t index) {
    return read_le32(descriptors + catalog_descriptor_size * index);
}

uint32_t string_offset(const unsigned char* descriptors, uint32_t index) {
    return read_le32(descriptors + catalog_descriptor_size * index + 4);
}

// Where the table's strings lie in the file, and how they can be copied.
struct string_survey {
    // The strings as the layout places them: packed, or each with its
    // header, NUL and padding.
    uint64_t block_size = 0;
    uint64_t range_start = UINT64_MAX;
    uint64_t range_end = 0;     // the file range covering every string
    bool in_file_order = true;  // each string after the one before, no overlap
    uint64_t range_size() const { return range_end > range_start ? range_end - range_start : 0; }
};

uint64_t laid_out(uint32_t length, const string_layout& layout) {
    if (layout.header_size == 0) return length;
    uint64_t size = uint64_t{layout.header_size} + length + 1;
    return (size + layout_alignment - 1) / layout_alignment * layout_alignment;
}

string_survey survey_strings(const unsigned char* descriptors, uint32_t count,
                             const string_layout& layout) {
    string_survey survey;
    uint64_t previous_end = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        if (length == 0) continue;
        uint64_t start = string_offset(descriptors, index);
        survey.block_size += laid_out(length, layout);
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

// Copies each string from a range read whole to its place in `block`:
// packed, or with the layout's header, NUL and padding.
void place_from(char* block, const char* range, const unsigned char* descriptors, uint32_t count,
                uint64_t range_start, const string_layout& layout) {
    size_t next = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        if (length == 0) continue;
        place_string(block + next, range + (string_offset(descriptors, index) - range_start),
                     length, layout);
        next += static_cast<size_t>(laid_out(length, layout));
    }
}

// Reads the strings into one block: the block, or null with `result` set.
// `placed` tells whether the block holds the strings packed or laid out in
// table order (else it is a copy of the file range they cover).
char* read_strings(catalog_file& file, const unsigned char* descriptors, uint32_t count,
                   const string_survey& survey, const string_layout& layout, bool& placed,
                   table_result& result) {
    uint64_t range_size = survey.range_size();
    result = table_result::out_of_memory;
    if (range_size > SIZE_MAX || survey.block_size > SIZE_MAX) return nullptr;
    size_t range = static_cast<size_t>(range_size);
    auto block_size = static_cast<size_t>(survey.block_size);

    if (layout.header_size == 0) {
        placed = survey.block_size <= range_size;
        // Strings in file order with at most a NUL between them, as catalog
        // compilers write them: read the range straight into the block and
        // pack it there. The tail this frees (a byte per string) stays with
        // the block: shrinking it would cost a remapping, more than it saves.
        // Overlapping strings that would need more than the range when
        // packed keep one copy of the range instead.
        if (!placed || (survey.in_file_order && range - block_size <= count)) {
            char* block = static_cast<char*>(std::malloc(range));
            if (block == nullptr) return nullptr;
            if (!read_catalog_bytes(file, survey.range_start, range, block)) {
                std::free(block);
                result = table_result::read_failed;
                return nullptr;
            }
            if (placed && block_size < range) {
                pack_in_place(block, descriptors, count, survey.range_start);
            }
            return block;
        }
    }
    placed = true;

    // Scattered strings, or strings that get a header each: gathered from a
    // passing copy of the range, taken after the block so that its release
    // leaves no gap.
    char* block = static_cast<char*>(std::malloc(block_size));
    char* scratch = block == nullptr ? nullptr : static_cast<char*>(std::malloc(range));
    if (scratch == nullptr) {
        std::free(block);
        return nullptr;
    }
    if (!read_catalog_bytes(file, survey.range_start, range, scratch)) {
        std::free(scratch);
        std::free(block);
        result = table_result::read_failed;
        return nullptr;
    }
    place_from(block, scratch, descriptors, count, survey.range_start, layout);
    std::free(scratch);
    return block;
}

}  // namespace

uint64_t laid_out_size(uint32_t length, const string_layout& layout) noexcept {
    return length == 0 ? 0 : laid_out(length, layout);
}

const char* place_string(char* at, const char* bytes, uint32_t length,
                         const string_layout& layout) noexcept {
    if (layout.header_size == 0) {
        std::memcpy(at, bytes, length);
        return at;
    }
    char* placed = at + layout.header_size;
    std::memcpy(placed, bytes, length);
    placed[length] = '\0';
    std::memset(placed + length + 1, 0, laid_out(length, layout) - layout.header_size - length - 1);
    if (layout.write_header != nullptr) layout.write_header(at, placed, length);
    return placed;
}

uint32_t read_le32(const unsigned char* at) noexcept {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void release_string_table(string_table& table) noexcept {
    std::free(table.block);
    std::free(table.entries);
    table = string_table{};
}

table_result read_descriptors(catalog_file& file, uint32_t count, uint32_t offset, const char* kind,
                              string_table& table, char* detail, size_t detail_size) noexcept {
    table = string_table{};
    if (uint64_t{offset} + catalog_descriptor_size * count > file.size) {
        std::snprintf(detail, detail_size, "%s table: outside the file", kind);
        return table_result::outside_file;
    }
    // At least one entry, so that an empty catalog still has a table.
    table.entries = static_cast<catalog_entry*>(
        std::malloc(sizeof(catalog_entry) * (count == 0 ? 1 : size_t{count})));
    if (table.entries == nullptr) return table_result::out_of_memory;
    table.count = count;
    unsigned char* descriptors = descriptors_of(table);
    if (!read_catalog_bytes(file, offset, catalog_descriptor_size * count, descriptors)) {
        release_string_table(table);
        return table_result::read_failed;
    }
    for (uint32_t index = 0; index < count; ++index) {
        uint64_t end =
            uint64_t{string_offset(descriptors, index)} + string_length(descriptors, index);
        if (end > file.size) {
            std::snprintf(detail, detail_size, "%s %u: outside the file", kind,
                          static_cast<unsigned>(index));
            release_string_table(table);
            return table_result::outside_file;
        }
    }
    return table_result::ok;
}

table_result fill_string_table(catalog_file& file, string_table& table,
                               const string_layout& layout) noexcept {
    const uint32_t count = table.count;
    const unsigned char* descriptors = descriptors_of(table);
    string_survey survey = survey_strings(descriptors, count, layout);
    bool placed = true;
    if (survey.block_size != 0) {
        table_result result;
        table.block = read_strings(file, descriptors, count, survey, layout, placed, result);
        if (table.block == nullptr) {
            release_string_table(table);
            return result;
        }
    }

    // Descriptor i lies at or after entry i's place, and is read before
    // entry i is written over it.
    size_t next = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        uint32_t start = string_offset(descriptors, index);
        if (length == 0) {
            table.entries[index] = catalog_entry{0, no_bytes};
        } else if (!placed) {
            table.entries[index] =
                catalog_entry{length, table.block + (start - survey.range_start)};
        } else {
            table.entries[index] = catalog_entry{length, table.block + next + layout.header_size};
            next += static_cast<size_t>(laid_out(length, layout));
        }
    }
    return table_result::ok;
}

}  // namespace qz
