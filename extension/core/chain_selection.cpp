#include "chain_selection.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "catalog_holds.h"
#include "catalog_name.h"
#include "log_format.h"

namespace qz {
namespace {

// How long a folder found without a file is left alone: every selection of
// a chain would otherwise open each missing variant of each name again.
constexpr int64_t absent_for = 1;
// A slot forgets the folders it found missing beyond this many.
constexpr size_t most_absent = 256;

bool failed_for_want_of_a_file(const log_messages& attempt) {
    // A folder without a file gives a level-2 report only; a broken file,
    // or a name that cannot name one, a level-1 one.
    return std::none_of(attempt.begin(), attempt.end(),
                        [](const log_message& m) { return m.level == 1; });
}

// One folder of the chain: its index in the slot, loaded now if need be;
// 0 when it has no catalog. What to report goes to `messages`; the
// messages of a failed attempt for want of a file go to `missing`, except
// for a plain locale's, which reports every failure.
uint32_t select_folder(catalog_registry& registry, registry_lock& held, domain_slot& slot,
                       const std::string& folder, bool plain, const load_settings& settings,
                       log_messages& messages, log_messages& missing) {
    uint32_t index = find_language(slot, folder.c_str());
    if (index != 0) {
        examine_language(registry, held, slot, index, settings, messages);
        return index;
    }
    if (plain) {
        index = load_language(registry, held, slot, folder.c_str(), settings, messages);
    } else {
        log_messages attempt;
        index = load_language(registry, held, slot, folder.c_str(), settings, attempt);
        if (index == 0 && failed_for_want_of_a_file(attempt)) {
            if (slot.absent.size() >= most_absent) slot.absent.clear();
            slot.absent[folder] = settings.now;
            missing = std::move(attempt);
            return 0;
        }
        slot.absent.erase(folder);
        messages.insert(messages.end(), attempt.begin(), attempt.end());
    }
    // Another selection's load, waited for, may have read the file before
    // the last reload.
    if (index != 0) examine_language(registry, held, slot, index, settings, messages);
    return index;
}

bool recently_absent(const domain_slot& slot, const std::string& folder, int64_t now) {
    auto found = slot.absent.find(folder);
    return found != slot.absent.end() && now - found->second < absent_for;
}

}  // namespace

selection_names plain_locale_names(const char* locale) {
    selection_names names;
    names.plain = true;
    if (*locale == '\0' || std::strcmp(locale, "en") == 0) return names;
    if (!locale_names_a_catalog(locale)) {
        names.chain.refused.emplace_back(locale);
        return names;
    }
    names.chain.folders.emplace_back(locale);
    names.chain.names.emplace_back(locale);
    return names;
}

selection_names listed_locale_names(std::string_view list) {
    selection_names names;
    names.chain = read_locale_chain(list);
    return names;
}

chain_selection select_catalogs(catalog_registry& registry, registry_mutex& mutex,
                                const char* canonical_directory, const char* domain,
                                const selection_names& names, const char* locale,
                                const load_settings& settings, log_messages& messages) {
    chain_selection selection;
    const locale_chain& chain = names.chain;
    if (!names.plain) {
        for (std::string_view refused : chain.refused) {
            append_message(messages, 1, "Invalid locale name: %.*s",
                           static_cast<int>(refused.size()), refused.data());
        }
        if (chain.cut) {
            append_message(messages, 1, "Locale list cut after %zu names: %s", most_chain_names,
                           locale);
        }
    }
    bool refused = !folder_may_name_catalogs(canonical_directory, domain, messages);
    // A plain locale's name is refused after its folder, and keeps no slot.
    if (!refused && names.plain && !chain.refused.empty()) {
        append_message(messages, 1, "Invalid locale name: %s", locale);
        refused = true;
    }
    if (refused) {
        append_message(messages, 3, "Locale set to: %s (0) in (-1) %s\n%s", locale,
                       canonical_directory, domain);
        return selection;
    }

    registry_lock held(mutex);
    bool added = false;
    bool loaded = false;
    domain_slot& slot = slot_for_selection(registry, canonical_directory, domain, kind_of(settings),
                                           settings.now, added);
    selection.domain_slot = slot.number;

    // Holds what it adds: a failure part way lets go of it again.
    struct adding {
        chain_selection& selection;
        bool done = false;
        ~adding() {
            if (done) return;
            for (catalog* held : selection.catalogs) release_catalog(held);
            selection.catalogs.clear();
            selection.language_indices.clear();
            selection.places.clear();
        }
    } add{selection};
    auto take = [&](uint32_t index) {
        catalog* reached = slot.languages[index].current;
        if (selection.lang_slot == 0) selection.lang_slot = index;
        // Two spellings may reach one file (on Windows, letter cases).
        if (std::find(selection.catalogs.begin(), selection.catalogs.end(), reached) ==
            selection.catalogs.end()) {
            selection.catalogs.reserve(selection.catalogs.size() + 1);
            selection.language_indices.reserve(selection.catalogs.size() + 1);
            selection.places.reserve(selection.catalogs.size() + 1);
            retain_catalog(reached);
            selection.catalogs.push_back(reached);
            selection.language_indices.push_back(index);
            selection.places.push_back(catalog_place(domain, slot.languages[index].name->c_str(),
                                                     slot.category, slot.codeset));
        }
    };

    log_messages first_missing;
    bool first_tried = false;
    for (size_t i = 0; i < chain.folders.size(); ++i) {
        const std::string& folder = chain.folders[i];
        if (!names.plain && recently_absent(slot, folder, settings.now)) continue;
        uint32_t index = find_language(slot, folder.c_str());
        const catalog* before = index != 0 ? slot.languages[index].current : nullptr;
        log_messages missing;
        index =
            select_folder(registry, held, slot, folder, names.plain, settings, messages, missing);
        if (i == 0) {
            first_tried = true;
            first_missing = std::move(missing);
        }
        if (index == 0) continue;
        loaded = loaded || slot.languages[index].current != before;
        take(index);
    }
    if (selection.lang_slot == 0 && !chain.folders.empty()) {
        // Nothing of the chain has a catalog: what its first name tells.
        if (!first_tried) {
            uint32_t index = select_folder(registry, held, slot, chain.folders[0], names.plain,
                                           settings, messages, first_missing);
            if (index != 0) {
                loaded = true;
                take(index);
            }
        }
        messages.insert(messages.end(), first_missing.begin(), first_missing.end());
    }
    add.done = true;
    append_message(messages, 3, "Locale set to: %s (%d) in (%d) %s\n%s", locale,
                   static_cast<int>(selection.lang_slot), selection.domain_slot,
                   slot.directory.c_str(), slot.domain.c_str());
    if (added || loaded) tidy_registry(registry, &slot, settings.now, settings.upkeep, loaded);
    return selection;
}

chain_selection select_chain(catalog_registry& registry, registry_mutex& mutex,
                             const char* canonical_directory, const char* domain,
                             const locale_chain& chain, const char* locale,
                             const load_settings& settings, log_messages& messages) {
    selection_names names;
    names.chain = chain;
    return select_catalogs(registry, mutex, canonical_directory, domain, names, locale, settings,
                           messages);
}

}  // namespace qz
