#include "preload.h"

#include <string>

#include "language_list.h"
#include "log_format.h"

namespace qz {

void preload_catalogs(catalog_registry& registry, const char* directory, const char* domain,
                      const char* languages, const load_settings& settings,
                      log_messages& messages) {
    // The registry is empty at module start: no search, the slot is new.
    domain_slot& slot = *registry.slots[static_cast<size_t>(add_slot(registry, directory, domain))];
    initialise_languages(slot);

    std::string list = languages;
    append_message(messages, 3, "Attempting to load: languages %s", list.c_str());
    char* cursor = &list[0];
    while (char* name = next_language(cursor)) load_language(slot, name, settings, messages);
}

}  // namespace qz
