#include "mo_loader.h"

#include <cstdio>
#include <cstdlib>

#include "catalog_file.h"
#include "catalog_path.h"
#include "catalog_table.h"

namespace {

constexpr uint32_t mo_magic = 0x950412de;
constexpr uint64_t header_size = 28;

int out_of_memory(char* detail) {
    std::snprintf(detail, load_detail_size, "Out of memory");
    return load_malformed;
}

int read_failure(const catalog_file& file, char* detail) {
    std::snprintf(detail, load_detail_size, "Read: %llu of %llu bytes",
                  static_cast<unsigned long long>(file.bytes_read),
                  static_cast<unsigned long long>(file.bytes_wanted));
    return load_malformed;
}

// Maps a failed opening to the loader's result and detail.
int report_open_failure(catalog_file_result result, const catalog_file& file, const char* path,
                        char* detail) {
    switch (result) {
    case catalog_file_cannot_open:
        std::snprintf(detail, load_detail_size, "Filename: %s", path);
        return load_cannot_open;
    case catalog_file_too_large:
        std::snprintf(detail, load_detail_size, "Size: %llu bytes, too large",
                      static_cast<unsigned long long>(file.size));
        return load_malformed;
    case catalog_file_read_failed:
        return read_failure(file, detail);
    case catalog_file_out_of_memory:
    case catalog_file_ok:
        break;
    }
    return out_of_memory(detail);
}

// The table of `count` descriptors at `table_offset`, read into the memory
// of the entry table they become and checked against the file: the table,
// or null with the result in `status` and its text in `detail`.
catalog_entry* read_descriptors(catalog_file& file, uint32_t count, uint32_t table_offset,
                                const char* kind, int& status, char* detail) {
    if (uint64_t{table_offset} + catalog_descriptor_size * count > file.size) {
        std::snprintf(detail, load_detail_size, "%s table: outside the file", kind);
        status = load_malformed;
        return nullptr;
    }
    catalog_entry* table = allocate_catalog_table(count);
    if (table == nullptr) {
        status = out_of_memory(detail);
        return nullptr;
    }
    unsigned char* descriptors = catalog_descriptors(table, count);
    if (!read_catalog_bytes(file, table_offset, catalog_descriptor_size * count, descriptors)) {
        status = read_failure(file, detail);
    } else if (!check_catalog_strings(descriptors, count, file.size, kind, detail,
                                      load_detail_size)) {
        status = load_malformed;
    } else {
        return table;
    }
    std::free(table);
    return nullptr;
}

int fill_failure(catalog_fill_result result, const catalog_file& file, char* detail) {
    return result == catalog_fill_read_failed ? read_failure(file, detail) : out_of_memory(detail);
}

// Checks the file's header and tables, builds the tables and only then stores
// them, so that a refused file leaves the slot exactly as it was.
int store_catalog(catalog_file& file, int32_t language_index, catalog_entry** catalogs,
                  uint32_t* message_count_cell, char* detail) {
    if (file.size < header_size) {
        std::snprintf(detail, load_detail_size, "Header: %llu bytes",
                      static_cast<unsigned long long>(file.size));
        return load_malformed;
    }
    unsigned char header[header_size];
    if (!read_catalog_bytes(file, 0, header_size, header)) return read_failure(file, detail);
    uint32_t magic = read_le32(header);
    if (magic != mo_magic) {
        std::snprintf(detail, load_detail_size, "Magic Number: %x", static_cast<unsigned>(magic));
        return load_bad_magic;
    }
    uint32_t count = read_le32(header + 8);
    uint32_t msgid_offset = read_le32(header + 12);
    uint32_t translation_offset = read_le32(header + 16);

    if (catalog_descriptor_size * count > file.size) {
        std::snprintf(detail, load_detail_size, "Strings: count %u too large for %llu bytes",
                      static_cast<unsigned>(count), static_cast<unsigned long long>(file.size));
        return load_malformed;
    }
    // Every table of a slot is indexed with one message count, so a file
    // with another count would make lookups read outside some table.
    bool first_of_slot = catalogs[0] == nullptr;
    if (!first_of_slot && count != *message_count_cell) {
        std::snprintf(detail, load_detail_size, "Strings: %u, domain has %u",
                      static_cast<unsigned>(count), static_cast<unsigned>(*message_count_cell));
        return load_malformed;
    }

    int status = load_ok;
    catalog_entry* msgids = nullptr;
    if (first_of_slot) {
        msgids = read_descriptors(file, count, msgid_offset, "Msgid", status, detail);
        if (msgids == nullptr) return status;
    }
    catalog_entry* translations =
        read_descriptors(file, count, translation_offset, "Translation", status, detail);
    if (translations == nullptr) {
        std::free(msgids);
        return status;
    }

    catalog_fill_result filled = catalog_fill_ok;
    if (first_of_slot) filled = fill_catalog_table(file, msgids, count);
    if (filled != catalog_fill_ok) {
        std::free(msgids);
        std::free(translations);
        return fill_failure(filled, file, detail);
    }
    filled = fill_catalog_table(file, translations, count);
    if (filled != catalog_fill_ok) {
        release_catalog_table(msgids, count);
        std::free(translations);
        return fill_failure(filled, file, detail);
    }
    if (first_of_slot) catalogs[0] = msgids;
    catalogs[language_index] = translations;
    *message_count_cell = count;
    return load_ok;
}

}  // namespace

int load_catalog(const char* directory, const char* domain, const char* language,
                 int32_t language_index, catalog_entry** catalogs,
                 uint32_t* message_count_cell, char* detail) {
    // Index 0 holds the msgid table; a translation there would replace it.
    if (language_index < 1) {
        std::snprintf(detail, load_detail_size, "Language index: %d",
                      static_cast<int>(language_index));
        return load_malformed;
    }
    char* path = build_catalog_path(directory, language, domain);
    if (path == nullptr) return out_of_memory(detail);

    catalog_file file;
    catalog_file_result opened = open_catalog_file(path, file);
    int result = opened == catalog_file_ok
                     ? store_catalog(file, language_index, catalogs, message_count_cell, detail)
                     : report_open_failure(opened, file, path, detail);
    close_catalog_file(file);
    std::free(path);
    return result;
}
