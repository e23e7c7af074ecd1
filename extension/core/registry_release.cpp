/*
 * Frees a registry from the inside out: for each slot in use, the catalog tables, language names
 * and msgid index, then the arrays that led to them, and last the arrays over all slots. Nothing
 * here takes a lock.
 */
#include "registry_release.h"

#include <cstdlib>

#include "catalog_table.h"

void registry_release(catalog_registry& registry) {
    for (uint32_t slot = 0; slot < registry.domain_count; ++slot) {
        uint32_t languages = registry.language_count[slot];
        uint32_t messages = registry.domain_message_count[slot];
        // These pointers and counts are read from arrays freed further down, so the per-slot work
        // has to be finished first.
        catalog_entry** catalogs = registry.domain_catalogs[slot];
        // The msgid table may exist while only "en" is listed, when recording
        // the first language failed after its load.
        if (languages != 0) release_catalog_table(catalogs[0], messages);
        for (uint32_t index = 1; index < languages; ++index) {
            release_catalog_table(catalogs[index], messages);
        }
        for (uint32_t index = 0; index < languages; ++index) {
            std::free(registry.domain_languages[slot][index]);
        }
        release_msgid_index(registry.domain_msgid_index[slot]);
        std::free(catalogs);
        std::free(registry.domain_languages[slot]);
        std::free(registry.domain_keys[slot]);
    }
    std::free(registry.domain_keys);
    std::free(registry.domain_catalogs);
    std::free(registry.domain_languages);
    std::free(registry.language_capacity);
    std::free(registry.language_count);
    std::free(registry.domain_message_count);
    std::free(registry.domain_msgid_index);
    // The assignment clears counts along with pointers, so a second call finds an empty registry.
    registry = catalog_registry{};
}
