#ifndef QZ_MO_LOADER_H
#define QZ_MO_LOADER_H

#include <cstddef>
#include <cstdint>

#include "catalog_entry.h"

enum load_result : int {
    load_ok = 0,
    load_cannot_open = -1,  // detail "Filename: %s"
    load_bad_magic = -2,    // detail "Magic Number: %x"
    load_malformed = -3,    // truncated or inconsistent file, a string count that
                            // differs from the slot's, or "Out of memory"
};

constexpr size_t load_detail_size = 256;

// Reads <directory>[/]<language>/LC_MESSAGES/<domain>.mo (every '/' turned
// into '\') and stores its tables in a slot: catalogs[0] receives the msgid
// table when it is null, catalogs[language_index] the translated table, and
// *message_count_cell the string count. On any result but load_ok nothing is
// changed and `detail` (load_detail_size bytes) holds a NUL-terminated text.
int load_catalog(const char* directory, const char* domain, const char* language,
                 int32_t language_index, catalog_entry** catalogs,
                 uint32_t* message_count_cell, char* detail);

#endif
