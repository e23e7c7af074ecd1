#include "language_load.h"

#include "catalog_name.h"
#include "log_format.h"
#include "mo_loader.h"

namespace qz {
namespace {

void report_failure(int result, const char* language, const char* detail, log_messages& messages) {
    switch (result) {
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
}

// The catalog of the opened file: the slot's own when it already holds this
// version of the file, else one read now, sharing the msgids of a catalog of
// the slot that has the same. Null after a reported failure; otherwise the
// caller gets a reference.
catalog* catalog_of_file(domain_slot& slot, catalog_file& file, const char* language,
                         const load_settings& settings, log_messages& messages) {
    auto known = slot.by_file.find(file_key{file.identity.volume, file.identity.index});
    if (known != slot.by_file.end() && same_version(known->second->identity, file.identity)) {
        retain_catalog(known->second);
        return known->second;
    }

    char detail[load_detail_size];
    mo_contents contents;
    int result = read_mo_file(file, settings.translation_layout, contents, detail);
    if (result != load_ok) {
        report_failure(result, language, detail, messages);
        return nullptr;
    }
    msgid_table* shared = nullptr;
    for (const auto& other : slot.by_file) {
        if (same_msgids(other.second->msgids->strings, contents.msgids)) {
            shared = other.second->msgids;
            break;
        }
    }
    catalog* made =
        make_catalog(contents, file.identity, shared, settings.hasher, settings.translation_layout);
    if (made == nullptr) {
        report_failure(load_malformed, language, "Out of memory", messages);
        return nullptr;
    }
    made->checked_at = settings.now;
    return made;
}

bool examination_due(const catalog& reached, const load_settings& settings) {
    return reached.check_due || (settings.check_interval > 0 &&
                                 settings.now - reached.checked_at >= settings.check_interval);
}

}  // namespace

bool names_may_name_a_catalog(const char* language, const char* domain, log_messages& messages) {
    if (!locale_names_a_catalog(language)) {
        append_message(messages, 1, "Invalid locale name: %s", language);
        return false;
    }
    if (!domain_names_a_catalog(domain)) {
        append_message(messages, 1, "Invalid domain name: %s", domain);
        return false;
    }
    return true;
}

uint32_t load_language(catalog_registry& registry, domain_slot& slot, const char* language,
                       const load_settings& settings, log_messages& messages) {
    if (!names_may_name_a_catalog(language, slot.domain.c_str(), messages)) return 0;
    append_message(messages, 3, "Attempting to load: language %s %d", language,
                   static_cast<int>(language_count(slot)));
    // An empty name would read <directory>/LC_MESSAGES/<domain>.mo, a file
    // no language names: like "en", it loads nothing.
    if (*language == '\0') return 0;
    initialise_languages(slot);

    char detail[load_detail_size];
    catalog_file file;
    int opened = open_catalog(slot.directory.c_str(), language, slot.domain.c_str(), file, detail);
    if (opened != load_ok) {
        report_failure(opened, language, detail, messages);
        return 0;
    }
    catalog* reached = catalog_of_file(slot, file, language, settings, messages);
    if (reached == nullptr) return 0;
    uint32_t index;
    try {
        index = add_language(registry, slot, language, reached);
    } catch (...) {
        release_catalog(reached);
        throw;
    }
    remember_file(slot, reached);
    return index;
}

void examine_language(catalog_registry& registry, domain_slot& slot, uint32_t index,
                      const load_settings& settings, log_messages& messages) {
    const language_name& entry = slot.languages[index];
    catalog* current = entry.current;
    if (current == nullptr || !examination_due(*current, settings)) return;
    const char* language = entry.name->c_str();

    // Looked at now, whatever the outcome: a failure is reported once per
    // interval, not at every selection.
    current->checked_at = settings.now;
    current->check_due = false;

    char detail[load_detail_size];
    catalog_file file;
    int opened = open_catalog(slot.directory.c_str(), language, slot.domain.c_str(), file, detail);
    if (opened != load_ok) {
        report_failure(opened, language, detail, messages);
        return;
    }
    if (same_version(file.identity, current->identity)) return;
    catalog* reached = catalog_of_file(slot, file, language, settings, messages);
    if (reached == nullptr) return;
    switch_language(registry, slot, index, reached);
    remember_file(slot, reached);
    append_message(messages, 3, "Reloaded gettext file for: %s", language);
}

}  // namespace qz
