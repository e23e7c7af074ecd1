#pragma once

#include <cstdint>
#include <string_view>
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

// The names a selection looks for catalogs under, expanded before the
// registry is locked: a LANGUAGE-style list as its chain, a plain locale as
// a chain of one.
struct selection_names {
    locale_chain chain;
    // A plain locale: its one name is looked for as given, every failure is
    // reported (a folder without a file too, at each selection), and a name
    // that cannot name a catalog keeps no slot.
    bool plain = false;
};

// A plain locale as a chain of one: none for the untranslated ("en", or an
// empty name), the name refused when it cannot name a catalog.
selection_names plain_locale_names(const char* locale);

// A list read as GNU gettext reads LANGUAGE (read_locale_chain). May throw
// std::bad_alloc.
selection_names listed_locale_names(std::string_view list);

// The one way catalogs are selected: for the pair of an already canonical
// directory and a domain, each folder of `names` is a language of the
// pair's slot, loaded on first use, examined when that is due. A folder
// without a file is no failure and warns nothing (and is not tried again
// within a second); when no folder of the chain has a catalog, the
// messages are those of the first name as given. "en" is a language like
// any other here, as in LANGUAGE: only "C" and "POSIX" end a list. Refused
// names and a cut list are warned of at level 1. A plain locale (selection_names::plain) instead
// reports what its one name met. `locale` names the selection in its messages; every message, the
// closing "Locale set to: ..." included, is appended to `messages` for the caller to emit once the
// selection is over. Takes `mutex` for the registry, released while a catalog file is opened and
// read (see load_language). May throw std::bad_alloc, leaving the registry
// usable and the mutex released.
chain_selection select_catalogs(catalog_registry& registry, registry_mutex& mutex,
                                const char* canonical_directory, const char* domain,
                                const selection_names& names, const char* locale,
                                const load_settings& settings, log_messages& messages);

// select_catalogs for a chain already read.
chain_selection select_chain(catalog_registry& registry, registry_mutex& mutex,
                             const char* canonical_directory, const char* domain,
                             const locale_chain& chain, const char* locale,
                             const load_settings& settings, log_messages& messages);

}  // namespace qz
