#include "qz_domains.h"

#include <cstring>

#include "qz_load_settings.h"
#include "qz_engine_strings.h"
#include "qz_log.h"
#include "qz_registry_lock.h"
#include "qz_settings.h"
#include "core/catalog_holds.h"
#include "core/catalog_name.h"
#include "core/chain_selection.h"

const domain_entry unselected_domain = {};

namespace {

bool used_by_table(const domain_table& table, const qz::catalog* held) {
    for (uint32_t i = 0; i < table.entry_count; ++i) {
        const request_selection& selection = table.entries[i].selection;
        if (selection.selected == held) return true;
        for (uint32_t j = 0; j < selection.fallback_count; ++j) {
            if (selection.fallbacks[j].catalog == held) return true;
        }
    }
    return false;
}

// Whether a selection of the request, in either of its tables, translates
// with `held`.
bool used_by_request(const qz::catalog* held, void* context) {
    const auto* state = static_cast<const thread_state*>(context);
    return used_by_table(state->domains, held) || used_by_table(state->gettext_domains, held);
}

}  // namespace

void take_catalogs(thread_state* state, const domain_table& table, request_selection& selection,
                   qz::chain_selection& made, bool restoring) {
    if (made.catalogs.empty()) return;
    bool copies = translations_copied;
    bool new_version = false;
    for (size_t i = 0; i < made.catalogs.size(); ++i) {
        qz::taken_catalog taken =
            qz::take_catalog(state->held,
                             qz::offered_catalog{made.catalogs[i], made.places[i], made.domain_slot,
                                                 made.language_indices[i]},
                             table.generation, restoring);
        made.catalogs[i] = taken.taken;  // the request's reference now
        copies = copies || taken.copied;
        new_version = new_version || taken.copied;
    }
    selection.copies = copies;
    selection.selected = made.catalogs[0];
    selection.tables = qz::tables_of(*made.catalogs[0]);
    if (made.catalogs.size() > 1) {
        selection.fallback_count = static_cast<uint32_t>(made.catalogs.size() - 1);
        selection.fallbacks = static_cast<fallback_catalog*>(
            safe_emalloc(selection.fallback_count, sizeof(fallback_catalog), 0));
        for (uint32_t i = 0; i < selection.fallback_count; ++i) {
            selection.fallbacks[i] =
                fallback_catalog{qz::tables_of(*made.catalogs[i + 1]), made.catalogs[i + 1]};
        }
    }
    // Older versions this request's lookups handed out as copies go once
    // no selection uses them: a request that runs for hours and selects
    // after every deploy holds two versions of a catalog, not all of them.
    if (new_version &&
        qz::let_go_unused_versions(state->held, table.generation, used_by_request, state)) {
        state->plural_warned = nullptr;
    }
}

namespace {

// The catalogs of `domain` for the request's locale from `directory`: the
// locale's one, or with qzgettext.localeFallback those of its chain.
qz::chain_selection catalogs_for_request(thread_state* state, const char* directory,
                                         const char* domain, qz::log_messages& messages) {
    qz::load_settings settings = current_load_settings();
    qz::selection_names names = QZG(locale_fallback) ? qz::listed_locale_names(state->locale)
                                                     : qz::plain_locale_names(state->locale);
    return qz::select_catalogs(the_registry, the_registry_mutex(), directory, domain, names,
                               state->locale, settings, messages);
}

// Selects `entry`'s domain in the request's locale from `directory` (null:
// none, which selects nothing). `restoring`: the entry stands in for one
// given up for another domain (see take_catalogs). The messages are the
// caller's to raise.
void select_entry(thread_state* state, domain_entry& entry, zend_string* directory,
                  qz::log_messages& messages, bool restoring) {
    entry.generation = state->domains.generation;
    request_selection& selection = entry.selection;
    release_fallbacks(selection);
    selection = request_selection{};
    selection.domain_slot = -1;
    if (directory == nullptr) return;
    qz::chain_selection made;
    try {
        made = catalogs_for_request(state, ZSTR_VAL(directory), ZSTR_VAL(entry.domain), messages);
    } catch (...) {
        // Out of memory: as a selection that failed.
        return;
    }
    if (!thread_state_reserve_holds(state, static_cast<uint32_t>(made.catalogs.size()))) {
        for (qz::catalog* held : made.catalogs) qz::release_catalog(held);
        return;
    }
    selection.made = true;
    selection.domain_slot = made.domain_slot;
    selection.lang_slot = made.lang_slot;
    take_catalogs(state, state->domains, selection, made, restoring);
}

}  // namespace

void warn_invalid_domain(const zend_string* domain) {
    if (log_enabled(1)) {
        php_error_docref(nullptr, E_WARNING, "Invalid domain name: %s", ZSTR_VAL(domain));
    }
}

bool domain_is_valid(const zend_string* domain) {
    return std::memchr(ZSTR_VAL(domain), '\0', ZSTR_LEN(domain)) == nullptr &&
           qz::domain_names_a_catalog(ZSTR_VAL(domain));
}

zend_string* directory_of_domain(const thread_state* state, zend_string* domain) {
    zend_string* bound = bound_directory(state->domains, domain);
    return bound != nullptr ? bound : state->domains.directory;
}

const domain_entry* entry_of_domain(thread_state* state, zend_string* domain) {
    // A handler of a selection's messages may select again, even give this
    // entry to another domain: the entry is looked for anew after them.
    for (int attempt = 0; attempt < 2; ++attempt) {
        domain_entry* entry = find_entry(state->domains, domain, qz::locale_category::messages);
        if (entry != nullptr && entry->generation == state->domains.generation) return entry;
        // A domain without an entry is new to this generation, or was given
        // up for another: then its catalogs are those it had.
        const bool restoring = entry == nullptr;
        if (entry == nullptr) {
            if (!domain_is_valid(domain)) {
                warn_invalid_domain(domain);
                return nullptr;
            }
            entry = claim_entry(state->domains, domain, qz::locale_category::messages);
        }
        qz::log_messages messages;
        select_entry(state, *entry, directory_of_domain(state, domain), messages, restoring);
        if (messages.empty()) return entry;
        emit_request_messages(messages);
    }
    return find_entry(state->domains, domain, qz::locale_category::messages);
}

const domain_entry* resolve_default_entry(thread_state* state) {
    zend_string* domain = state->domains.default_domain;
    if (domain == nullptr) return &unselected_domain;
    // A handler of the selection's messages may set another default domain
    // (letting go of this one's name) or select again.
    zend_string_addref(domain);
    const domain_entry* entry = entry_of_domain(state, domain);
    if (entry != nullptr && entry->generation == state->domains.generation &&
        state->domains.default_domain == domain) {
        state->domains.current = const_cast<domain_entry*>(entry);
    }
    zend_string_release(domain);
    return entry != nullptr ? entry : &unselected_domain;
}

zend_long select_default_domain(thread_state* state, zend_string* domain,
                                zend_string* canonical_directory) {
    new_generation(state->domains);
    if (state->domains.directory != nullptr) zend_string_release(state->domains.directory);
    state->domains.directory =
        canonical_directory == nullptr ? nullptr : zend_string_copy(canonical_directory);
    set_default_domain(state, domain);
    // A domain that names no catalog gets no entry: every lookup in it
    // finds none and warns, as lookups in any such domain do.
    const bool valid = domain_is_valid(domain);
    // The directory binds the domain as qzbindtextdomain would, so that the
    // later of the two calls says where the domain's catalogs are, for
    // qzbindtextdomain's answer and every lookup alike. One that could not
    // be canonicalised leaves the domain without a folder.
    if (canonical_directory == nullptr) {
        if (state->domains.bindings != nullptr) zend_hash_del(state->domains.bindings, domain);
        return -1;
    }
    if (!valid) {
        warn_invalid_domain(domain);
        return 0;
    }
    bind_domain(state, domain, canonical_directory);

    domain_entry* entry = find_entry(state->domains, domain, qz::locale_category::messages);
    if (entry == nullptr)
        entry = claim_entry(state->domains, domain, qz::locale_category::messages);
    qz::log_messages messages;
    select_entry(state, *entry, canonical_directory, messages, false);
    state->domains.current = entry;
    zend_long index = entry->selection.made ? entry->selection.lang_slot : -1;
    // Only now, with the selection complete, may a warning run an error
    // handler, which may well select again.
    emit_request_messages(messages);
    return index;
}

void set_default_domain(thread_state* state, zend_string* domain) {
    if (state->domains.default_domain == domain) return;
    if (state->domains.default_domain != nullptr)
        zend_string_release(state->domains.default_domain);
    state->domains.default_domain = zend_string_copy(domain);
    state->domains.current = nullptr;
}

void bind_domain(thread_state* state, zend_string* domain, zend_string* canonical_directory) {
    bind_string(state->domains.bindings, domain, canonical_directory);
    // Only this domain reads another folder now.
    domain_entry* entry = find_entry(state->domains, domain, qz::locale_category::messages);
    if (entry != nullptr) {
        entry->generation = state->domains.generation - 1;
        if (state->domains.current == entry) state->domains.current = nullptr;
    }
}
