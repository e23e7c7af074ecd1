#pragma once

#include <cstdint>
#include <vector>

#include "catalog.h"
#include "catalog_codeset.h"
#include "catalog_file.h"
#include "image_read.h"
#include "log_message.h"
#include "msgid_index.h"
#include "string_table.h"

namespace qz {

// What the read stage of a selection needs to make a catalog of a file.
struct read_settings {
    int64_t now = 0;  // when the file was looked at, for its next examination
    string_layout translation_layout;
    msgid_hasher hasher = msgid_hash;
    // The charset translations are converted to; null or empty: as stored.
    const char* codeset = nullptr;
    // Where compiled images of catalogs are mapped from and written to.
    image_settings images;
};

// A loader result (mo_loader.h) as the message a selection reports.
void report_load_failure(int result, const char* language, const char* detail,
                         log_messages& messages);

// The messages of converting a catalog's translations to `codeset`, the
// same whether the catalog was read now or made from what an earlier read
// kept (catalog::conversion). false (reported) when the heap was exhausted.
bool report_conversion(const codeset_report& report, const char* language, const char* codeset,
                       log_messages& messages);

// The read stage: the catalog of an opened file (`path` names it), with one
// reference for the caller, or null after a failure reported in `messages`.
// Works on the file alone, never on the registry, so the registry's mutex
// is not held: reads the file, converts its translations to the codeset
// (what that reported kept as the catalog's `conversion`), compiles its
// plural rule, and shares the msgid table of one of `msgid_sources`
// (catalogs of the same slot, each held by the caller) that holds the same
// msgids.
//
// Read or map: the compiled image of this version of the file, converted to
// the codeset, is mapped instead when the folder of `settings.images` holds
// one that passes its checks (its catalog then warns as the read did);
// else the file is read and its image written there for the processes
// that select it next, and the catalog mapped from it when that worked.
catalog* catalog_from_file(catalog_file& file, const char* path,
                           const std::vector<catalog*>& msgid_sources, const char* language,
                           const read_settings& settings, log_messages& messages);

}  // namespace qz
