#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog_file.h"
#include "string_table.h"

namespace qz {

enum load_result : int {
    load_ok = 0,
    load_cannot_open = -1,  // detail "Filename: %s"
    load_bad_magic = -2,    // detail "Magic Number: %x"
    load_malformed = -3,    // truncated or inconsistent file, or "Out of memory"
};

constexpr size_t load_detail_size = 256;

// What one MO file holds: its msgids and translations, entry i of one the
// translation of entry i of the other.
struct mo_contents {
    string_table msgids;
    string_table translations;
};

void release_mo_contents(mo_contents& contents) noexcept;

// Opens <directory>[/]<language>/<category>/<domain>.mo (every '/' turned
// into '\'). On any result but load_ok the file is closed and `detail`
// (load_detail_size bytes) holds a NUL-terminated text.
int open_catalog(const char* directory, const char* language, const char* domain,
                 catalog_file& file, char* detail, const char* category = "LC_MESSAGES") noexcept;

// Reads an opened MO file: its header, then both tables, the translations in
// `translation_layout`. Checks everything before reading the strings, so a
// refused file costs little. On any result but load_ok `contents` is empty
// and `detail` holds a NUL-terminated text.
int read_mo_file(catalog_file& file, const string_layout& translation_layout, mo_contents& contents,
                 char* detail) noexcept;

}  // namespace qz
