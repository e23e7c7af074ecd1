/*
 * Runs a single locale through the chain selection and reduces the result to one slot pair and at
 * most one catalog.
 */
#include "locale_selection.h"

#include "chain_selection.h"

namespace qz {

locale_selection select_in_registry(catalog_registry& registry, registry_mutex& mutex,
                                    const char* canonical_directory, const char* domain,
                                    const char* locale, const load_settings& settings,
                                    log_messages& messages) {
    chain_selection made = select_catalogs(registry, mutex, canonical_directory, domain,
                                           plain_locale_names(locale), locale, settings, messages);
    locale_selection selection;
    selection.domain_slot = made.domain_slot;
    selection.lang_slot = made.lang_slot;
    // With no catalogs there is no element 0 to read, and `selected` stays null; otherwise the
    // pointer is handed on without a release, so its reference becomes the caller's to give back.
    if (!made.catalogs.empty()) selection.selected = made.catalogs[0];
    return selection;
}

locale_selection select_in_registry(catalog_registry& registry, const char* canonical_directory,
                                    const char* domain, const char* locale,
                                    const load_settings& settings, log_messages& messages) {
    // Stands in for the mutex the other overload takes, and lives until that call returns.
    unshared_registry alone;
    return select_in_registry(registry, alone, canonical_directory, domain, locale, settings,
                              messages);
}

}  // namespace qz
