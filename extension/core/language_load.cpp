#include "language_load.h"

#include "log_format.h"
#include "mo_loader.h"

uint32_t load_language(catalog_registry& registry, int slot, const char* directory,
                       const char* domain, const char* language, log_messages& messages) {
    append_message(messages, 3, "Attempting to load: language %s %d", language,
                   static_cast<int>(registry.language_count[slot]));
    if (registry.language_count[slot] == 0 && !registry_init_languages(registry, slot)) return 0;
    if (!registry_grow_languages(registry, slot)) return 0;

    bool had_msgids = registry.domain_catalogs[slot][0] != nullptr;
    char detail[load_detail_size];
    int result = load_catalog(directory, domain, language,
                              static_cast<int32_t>(registry.language_count[slot]),
                              registry.domain_catalogs[slot],
                              &registry.domain_message_count[slot], detail);
    switch (result) {
    case load_ok:
        // The slot's msgid table is new: index it now, under the same lock,
        // so that it is complete before any request can see it. Without an
        // index (heap exhausted, unsorted table) lookups search the table.
        if (!had_msgids) {
            registry.domain_msgid_index[slot] = build_msgid_index(
                registry.domain_catalogs[slot][0], registry.domain_message_count[slot]);
        }
        return registry_add_language(registry, slot, language);
    case load_cannot_open:
        append_message(messages, 2, "Failed to open gettext file for: %s %s", language, detail);
        break;
    case load_bad_magic:
        append_message(messages, 1, "Bad magic for gettext file for: %s %s", language, detail);
        break;
    default:
        append_message(messages, 1, "Malformed gettext file for: %s %s", language, detail);
        break;
    }
    return 0;
}
