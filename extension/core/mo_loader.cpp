#include "mo_loader.h"

#include <cstdio>
#include <cstdlib>

#include "catalog_file.h"
#include "catalog_path.h"
#include "catalog_table.h"

namespace {

constexpr uint32_t mo_magic = 0x950412de;
constexpr uint64_t header_size = 28;
constexpr uint64_t descriptor_size = 8;

int out_of_memory(char* detail) {
    std::snprintf(detail, load_detail_size, "Out of memory");
    return load_malformed;
}

// Maps a failed whole-file read to the loader's result and detail.
int report_file_failure(catalog_file_result result, const catalog_file& file, const char* path,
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
        std::snprintf(detail, load_detail_size, "Read: %llu of %llu bytes",
                      static_cast<unsigned long long>(file.bytes_read),
                      static_cast<unsigned long long>(file.size));
        return load_malformed;
    case catalog_file_out_of_memory:
    case catalog_file_ok:
        break;
    }
    return out_of_memory(detail);
}

// Checks the file's header and tables, builds the tables and only then stores
// them, so that a refused file leaves the slot exactly as it was.
int store_catalog(const catalog_file& file, int32_t language_index, catalog_entry** catalogs,
                  uint32_t* message_count_cell, char* detail) {
    const unsigned char* bytes = file.bytes;
    if (file.size < header_size) {
        std::snprintf(detail, load_detail_size, "Header: %llu bytes",
                      static_cast<unsigned long long>(file.size));
        return load_malformed;
    }
    uint32_t magic = read_le32(bytes);
    if (magic != mo_magic) {
        std::snprintf(detail, load_detail_size, "Magic Number: %x", static_cast<unsigned>(magic));
        return load_bad_magic;
    }
    uint32_t count = read_le32(bytes + 8);
    uint32_t msgid_offset = read_le32(bytes + 12);
    uint32_t translation_offset = read_le32(bytes + 16);

    if (descriptor_size * count > file.size) {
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
    if (first_of_slot && !check_catalog_table(bytes, file.size, count, msgid_offset, "Msgid",
                                              detail, load_detail_size)) {
        return load_malformed;
    }
    if (!check_catalog_table(bytes, file.size, count, translation_offset, "Translation", detail,
                             load_detail_size)) {
        return load_malformed;
    }

    catalog_entry* msgids = nullptr;
    if (first_of_slot) {
        msgids = build_catalog_table(bytes, count, msgid_offset);
        if (msgids == nullptr) return out_of_memory(detail);
    }
    catalog_entry* translations = build_catalog_table(bytes, count, translation_offset);
    if (translations == nullptr) {
        release_catalog_table(msgids, count);
        return out_of_memory(detail);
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
    catalog_file_result read = read_catalog_file(path, file);
    int result = read == catalog_file_ok
                     ? store_catalog(file, language_index, catalogs, message_count_cell, detail)
                     : report_file_failure(read, file, path, detail);
    std::free(file.bytes);
    std::free(path);
    return result;
}
