#pragma once

#include <cstdint>

#include "catalog_registry.h"
#include "language_load.h"
#include "log_message.h"

namespace qz {

// What a request needs for lookups after selecting a locale.
struct locale_selection {
    int32_t domain_slot = -1;     // -1: names that name no catalog keep no slot
    uint32_t lang_slot = 0;       // 0: untranslated
    catalog* selected = nullptr;  // when lang_slot is not 0: with a reference for the caller
};

// select_catalogs (chain_selection.h) for a plain locale, a chain of one:
// find or create the slot, load the language on first use (or examine its
// file when that is due), and say what the request translates with. Names
// that cannot name a catalog are refused before anything is created, so
// that they keep nothing. Returns the language index (0 = untranslated).
locale_selection select_in_registry(catalog_registry& registry, registry_mutex& mutex,
                                    const char* canonical_directory, const char* domain,
                                    const char* locale, const load_settings& settings,
                                    log_messages& messages);

// The same for a registry no other thread uses.
locale_selection select_in_registry(catalog_registry& registry, const char* canonical_directory,
                                    const char* domain, const char* locale,
                                    const load_settings& settings, log_messages& messages);

}  // namespace qz
