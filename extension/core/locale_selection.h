#ifndef QZ_LOCALE_SELECTION_H
#define QZ_LOCALE_SELECTION_H

#include <cstdint>

#include "catalog_registry.h"
#include "log_message.h"

// What a request needs for lookups after selecting a locale. The three table
// fields (and the index) are written only when lang_slot is not 0.
struct locale_selection {
    int32_t domain_slot;
    uint32_t lang_slot;
    uint32_t message_count;
    const catalog_entry* msgids;
    const catalog_entry* msgstrs;
    const msgid_index* lookup_index;  // may be null: search msgids then
};

// The registry part of qzsetlocale, for an already canonical directory:
// find or create the slot, load the language on first use, fill `selection`.
// Returns the language index (0 = untranslated), or -1 when the heap is
// exhausted before a slot exists (selection.domain_slot is then -1).
// Every message, the closing "Locale set to: ..." included, is appended to
// `messages` for the caller to emit after it has released the mutex.
// The caller holds the registry mutex.
int64_t select_in_registry(catalog_registry& registry, const char* canonical_directory,
                           const char* domain, const char* locale,
                           locale_selection& selection, log_messages& messages);

#endif
