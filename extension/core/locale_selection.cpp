#include "locale_selection.h"

#include <cstring>

#include "language_load.h"
#include "log_format.h"

int64_t select_in_registry(catalog_registry& registry, const char* canonical_directory,
                           const char* domain, const char* locale,
                           locale_selection& selection, log_messages& messages) {
    int slot = registry_find_domain(registry, canonical_directory, domain);
    if (slot < 0) slot = registry_add_domain(registry, canonical_directory, domain);
    selection.domain_slot = slot;
    if (slot < 0) return -1;

    uint32_t index = registry_find_language(registry, locale, slot);
    if (index == 0 && std::strcmp(locale, "en") != 0) {
        index = load_language(registry, slot, canonical_directory, domain, locale, messages);
    }

    selection.lang_slot = index;
    if (index != 0) {
        selection.message_count = registry.domain_message_count[slot];
        selection.msgids = registry.domain_catalogs[slot][0];
        selection.msgstrs = registry.domain_catalogs[slot][index];
        selection.lookup_index = registry.domain_msgid_index[slot];
    }
    append_message(messages, 3, "Locale set to: %s (%d) in (%d) %s", locale,
                   static_cast<int>(index), slot, registry.domain_keys[slot]);
    return index;
}
