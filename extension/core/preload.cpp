#include "preload.h"

#include <cstdlib>
#include <cstring>

#include "language_list.h"
#include "language_load.h"
#include "log_format.h"

void preload_catalogs(catalog_registry& registry, const char* directory, const char* domain,
                      const char* languages, log_messages& messages) {
    // The registry is empty at module start: no search, the slot is new.
    int slot = registry_add_domain(registry, directory, domain);
    if (slot < 0 || !registry_init_languages(registry, slot)) return;

    size_t list_size = std::strlen(languages) + 1;
    char* list = static_cast<char*>(std::malloc(list_size));
    if (list == nullptr) return;
    std::memcpy(list, languages, list_size);

    append_message(messages, 3, "Attempting to load: languages %s", list);
    char* cursor = list;
    while (char* name = next_language(cursor)) {
        load_language(registry, slot, directory, domain, name, messages);
    }
    std::free(list);
}
