#pragma once

#include <cstdint>

#include "catalog_registry.h"
#include "image_read.h"
#include "log_message.h"
#include "msgid_index.h"
#include "registry_mutex.h"
#include "string_table.h"

namespace qz {

// What loading and examining catalogs needs from the caller.
struct load_settings {
    int64_t now = 0;             // seconds on a clock that never goes back
    int64_t check_interval = 0;  // seconds between examinations of a file; 0: never
    string_layout translation_layout;
    msgid_hasher hasher = msgid_hash;  // what msgid indexes are keyed by
    upkeep_settings upkeep;            // when unused slots are let go
    // The charset translations are converted to at load (catalog_codeset.h);
    // null or empty: as stored. One for the process: the catalogs of a file
    // are shared whatever the selection.
    const char* codeset = nullptr;
    // The folder of a locale the catalogs are in: a category's name.
    const char* category = "LC_MESSAGES";
    // The reload generation the processes of a server share
    // (reload_generation.h), as the selection found it; 0: none.
    uint64_t reload_generation = 0;
    // Where compiled images of catalogs are mapped from and written to; no
    // folder: every catalog is read into this process's heap.
    image_settings images;
};

// The kind of catalogs a selection with these settings reads: their slots
// are of it.
inline catalog_kind kind_of(const load_settings& settings) {
    return catalog_kind{settings.category, settings.codeset == nullptr ? "" : settings.codeset};
}

// Whether the names may name a catalog at all; when not, the level-1
// warning is in `messages` and nothing is to be opened or kept for them.
bool names_may_name_a_catalog(const char* language, const char* domain, log_messages& messages);

// Whether a catalog directory (canonical) and a domain may name catalogs
// at all; when not, the level-1 warning is in `messages`.
bool folder_may_name_catalogs(const char* directory, const char* domain, log_messages& messages);

// Adds one language to a slot: the list initialised when it never was, the
// catalog file opened, and the catalog of that file shared when another
// name of the slot reaches the same, unchanged file, read otherwise; the
// name recorded only when that succeeded. Returns the new index, or 0 when
// nothing was recorded (the failure is reported in `messages`, and the next
// attempt opens the file again). The names are the caller's to check
// (names_may_name_a_catalog), once, before the lock is taken. Runs with
// the registry's lock `held`, released while the file is opened and read;
// a selection of the same name meanwhile waits for this one and gets its
// result, and one of another name that reaches the same file waits and
// then shares its catalog. The slot stays meanwhile.
uint32_t load_language(catalog_registry& registry, registry_lock& held, domain_slot& slot,
                       const char* language, const load_settings& settings, log_messages& messages);

// Examines the file of the language at `index` when that is due (its
// catalog marked, opened under an older reload generation, or last examined
// at least the interval ago) and, when the file changed, reads it again
// with the same refusals: on success the name reaches the new catalog, on
// failure the old one keeps serving and the failure is reported in
// `messages`. As load_language, with the lock released meanwhile. Other
// selections of the name meanwhile serve the catalog as it was when the
// interval is what made it due; after a reload (a mark, a newer
// generation) they wait for the result, so that no request that starts
// after a reload serves what it replaced.
void examine_language(catalog_registry& registry, registry_lock& held, domain_slot& slot,
                      uint32_t index, const load_settings& settings, log_messages& messages);

}  // namespace qz
