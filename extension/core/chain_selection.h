#pragma once

#include <cstdint>
#include <vector>

#include "catalog_registry.h"
#include "language_load.h"
#include "locale_chain.h"
#include "log_message.h"
#include "registry_mutex.h"

namespace qz {

// What a request translates with when its locale is a chain of names: the
// catalogs of the chain's folders that have one, in the order a message is
// looked for, each once.
struct chain_selection {
    int32_t domain_slot = -1;        // -1: names that name no catalog keep no slot
    uint32_t lang_slot = 0;          // the first catalog's index; 0: untranslated
    std::vector<catalog*> catalogs;  // each with a reference for the caller
    // For each catalog, the index of the name that reached it and its place
    // (catalog_place), by which the request holds it.
    std::vector<uint32_t> language_indices;
    std::vector<uint64_t> places;
};

// select_in_registry for a locale read as GNU gettext reads LANGUAGE
// (`locale`, the list as given, names the selection in its messages). Each
// folder of the chain is a language of the slot, loaded on first use. A
// folder without a file is no failure and warns nothing (and is not tried
// again within a second); when no folder of the chain has a catalog, the
// messages are those of the first name as given. "en" is a language like
// any other here, as in LANGUAGE: only "C" and "POSIX" end a list. Refused
// names and a cut list are warned of at level 1.
chain_selection select_chain(catalog_registry& registry, registry_mutex& mutex,
                             const char* canonical_directory, const char* domain,
                             const locale_chain& chain, const char* locale,
                             const load_settings& settings, log_messages& messages);

}  // namespace qz
