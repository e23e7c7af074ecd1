/*
 * Turns a path into an open catalog file and that file into two string tables, msgids and
 * translations. A caller runs open_catalog first, then hands the same catalog_file to
 * read_mo_file, and later gives the tables back through release_mo_contents. Each failure becomes
 * a load_result code plus a text written into the caller's detail buffer.
 */
#include "mo_loader.h"

#include <cstdio>
#include <cstdlib>

#include "catalog_path.h"

namespace qz {
namespace {

constexpr uint32_t mo_magic = 0x950412de;
constexpr uint64_t header_size = 28;

// Shares load_malformed with damaged files, so only the detail text tells the two apart.
int out_of_memory(char* detail) {
    std::snprintf(detail, load_detail_size, "Out of memory");
    return load_malformed;
}

// The counts come from the file object, so this must run before another read on it.
int read_failure(const catalog_file& file, char* detail) {
    std::snprintf(detail, load_detail_size, "Read: %llu of %llu bytes",
                  static_cast<unsigned long long>(file.bytes_read),
                  static_cast<unsigned long long>(file.bytes_wanted));
    return load_malformed;
}

// Turns a failed table step into a load_result. read_descriptors receives the detail buffer, but
// fill_string_table does not, so read and memory failures get their text here.
int table_failure(table_result result, const catalog_file& file, char* detail) {
    switch (result) {
    case table_result::outside_file:
    case table_result::too_large:
        return load_malformed;  // the detail is written
    case table_result::read_failed:
        return read_failure(file, detail);
    case table_result::out_of_memory:
    case table_result::ok:
        break;
    }
    return out_of_memory(detail);
}

}  // namespace

void release_mo_contents(mo_contents& contents) noexcept {
    release_string_table(contents.msgids);
    release_string_table(contents.translations);
}

int open_catalog(const char* directory, const char* language, const char* domain,
                 catalog_file& file, char* detail, const char* category) noexcept {
    char* path = build_catalog_path(directory, language, domain, category);
    if (path == nullptr) return out_of_memory(detail);
    int result = load_ok;
    switch (open_catalog_file(path, file)) {
    case catalog_file_result::ok:
        break;
    case catalog_file_result::cannot_open:
        std::snprintf(detail, load_detail_size, "Filename: %s", path);
        result = load_cannot_open;
        break;
    case catalog_file_result::too_large:
        std::snprintf(detail, load_detail_size, "Size: %llu bytes, too large",
                      static_cast<unsigned long long>(file.identity.size));
        result = load_malformed;
        break;
    case catalog_file_result::out_of_memory:
        result = out_of_memory(detail);
        break;
    }
    // Freed only after the switch, because the cannot_open case prints the path.
    std::free(path);
    return result;
}

int read_mo_file(catalog_file& file, const string_layout& translation_layout, mo_contents& contents,
                 char* detail) noexcept {
    // Cleared before the first check, so that the early returns leave empty tables and the release
    // after a failed step never meets stale pointers.
    contents = mo_contents{};
    // A 27-byte file stops here with "Header: 27 bytes"; one of 28 bytes goes on.
    if (file.size < header_size) {
        std::snprintf(detail, load_detail_size, "Header: %llu bytes",
                      static_cast<unsigned long long>(file.size));
        return load_malformed;
    }
    unsigned char header[header_size];
    if (!read_catalog_bytes(file, 0, header_size, header)) return read_failure(file, detail);
    // Read as little-endian whatever the machine. A big-endian file, which starts 95 04 12 de,
    // gives 0xde120495 and is refused as bad magic.
    uint32_t magic = read_le32(header);
    if (magic != mo_magic) {
        std::snprintf(detail, load_detail_size, "Magic Number: %x", static_cast<unsigned>(magic));
        return load_bad_magic;
    }
    uint32_t count = read_le32(header + 8);
    uint32_t msgid_offset = read_le32(header + 12);
    uint32_t translation_offset = read_le32(header + 16);
    // Bounds the count by the file size before it is used to read either table.
    if (catalog_descriptor_size * count > file.size) {
        std::snprintf(detail, load_detail_size, "Strings: count %u too large for %llu bytes",
                      static_cast<unsigned>(count), static_cast<unsigned long long>(file.size));
        return load_malformed;
    }

    const string_layout msgid_layout{};
    string_survey msgid_survey;
    string_survey translation_survey;
    table_result result = read_descriptors(file, count, msgid_offset, "Msgid", msgid_layout,
                                           contents.msgids, msgid_survey, detail, load_detail_size);
    if (result == table_result::ok) {
        result =
            read_descriptors(file, count, translation_offset, "Translation", translation_layout,
                             contents.translations, translation_survey, detail, load_detail_size);
    }
    // Each step runs only while the result is still ok, so the first failure is the one reported.
    if (result == table_result::ok) {
        result = fill_string_table(file, contents.msgids, msgid_survey, msgid_layout);
    }
    if (result == table_result::ok) {
        result =
            fill_string_table(file, contents.translations, translation_survey, translation_layout);
    }
    if (result != table_result::ok) {
        release_mo_contents(contents);
        return table_failure(result, file, detail);
    }
    return load_ok;
}

}  // namespace qz
