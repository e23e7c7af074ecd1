#include "locale_selection.h"

#include <cstring>
#include <string>

#include "log_format.h"

namespace qz {

locale_selection select_in_registry(catalog_registry& registry, const char* canonical_directory,
                                    const char* domain, const char* locale,
                                    const load_settings& settings, log_messages& messages) {
    int32_t number = find_slot(registry, canonical_directory, domain);
    if (number < 0) number = add_slot(registry, canonical_directory, domain);
    domain_slot& slot = *registry.slots[static_cast<size_t>(number)];

    locale_selection selection;
    selection.domain_slot = number;
    uint32_t index = find_language(slot, locale);
    if (index != 0) {
        examine_language(slot, index, settings, messages);
    } else if (std::strcmp(locale, "en") != 0) {
        index = load_language(slot, locale, settings, messages);
    }
    std::string key = slot_key_text(slot);
    selection.lang_slot = index;
    if (index != 0) {
        selection.selected = slot.languages[index].current;
        retain_catalog(selection.selected);
    }
    append_message(messages, 3, "Locale set to: %s (%d) in (%d) %s", locale,
                   static_cast<int>(index), number, key.c_str());
    return selection;
}

}  // namespace qz
