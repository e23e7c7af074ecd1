#include "locale_selection.h"

#include <cstring>

#include "log_format.h"

namespace qz {
namespace {

// "en" is the untranslated language, and an empty name names no language.
bool untranslated(const char* locale) { return *locale == '\0' || std::strcmp(locale, "en") == 0; }

bool names_may_name_catalogs(const char* directory, const char* domain, const char* locale,
                             log_messages& messages) {
    return folder_may_name_catalogs(directory, domain, messages) &&
           (untranslated(locale) || names_may_name_a_catalog(locale, domain, messages));
}

}  // namespace

locale_selection select_in_registry(catalog_registry& registry, registry_mutex& mutex,
                                    const char* canonical_directory, const char* domain,
                                    const char* locale, const load_settings& settings,
                                    log_messages& messages) {
    locale_selection selection;
    if (!names_may_name_catalogs(canonical_directory, domain, locale, messages)) {
        append_message(messages, 3, "Locale set to: %s (0) in (-1) %s\n%s", locale,
                       canonical_directory, domain);
        return selection;
    }
    registry_lock held(mutex);
    bool added = false;
    domain_slot& slot = slot_for_selection(registry, canonical_directory, domain, kind_of(settings),
                                           settings.now, added);
    selection.domain_slot = slot.number;
    bool loaded = false;
    uint32_t index = untranslated(locale) ? 0 : find_language(slot, locale);
    if (index != 0) {
        const catalog* before = slot.languages[index].current;
        examine_language(registry, held, slot, index, settings, messages);
        loaded = slot.languages[index].current != before;
    } else if (!untranslated(locale)) {
        index = load_language(registry, held, slot, locale, settings, messages);
        loaded = index != 0;
    }
    selection.lang_slot = index;
    if (index != 0) {
        selection.selected = slot.languages[index].current;
        retain_catalog(selection.selected);
    }
    append_message(messages, 3, "Locale set to: %s (%d) in (%d) %s\n%s", locale,
                   static_cast<int>(index), selection.domain_slot, slot.directory.c_str(),
                   slot.domain.c_str());
    if (added || loaded) tidy_registry(registry, &slot, settings.now, settings.upkeep, loaded);
    return selection;
}

locale_selection select_in_registry(catalog_registry& registry, const char* canonical_directory,
                                    const char* domain, const char* locale,
                                    const load_settings& settings, log_messages& messages) {
    unshared_registry alone;
    return select_in_registry(registry, alone, canonical_directory, domain, locale, settings,
                              messages);
}

}  // namespace qz
