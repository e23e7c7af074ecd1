#include "preload.h"

#include <string>

#include "language_list.h"
#include "log_format.h"

namespace qz {

void preload_catalogs(catalog_registry& registry, const char* directory, const char* domain,
                      const char* languages, const load_settings& settings,
                      log_messages& messages) {
    // The registry is empty at module start: no search, the slot is new. It
    // stays while the registry lives, used or not.
    domain_slot& slot = add_slot(registry, directory, domain, kind_of(settings));
    slot.pinned = true;
    initialise_languages(slot);

    std::string list = languages;
    append_message(messages, 3, "Attempting to load: languages %s", list.c_str());
    char* cursor = &list[0];
    unshared_registry alone;
    registry_lock held(alone);
    while (char* name = next_language(cursor)) {
        if (!names_may_name_a_catalog(name, domain, messages)) continue;
        load_language(registry, held, slot, name, settings, messages);
    }
}

}  // namespace qz
