#include "qz_gettext_domains.h"

#include <cstring>
#include <string>
#include <string_view>
#ifndef PHP_WIN32
#include <langinfo.h>
#endif

#include "qz_domains.h"
#include "qz_load_settings.h"
#include "qz_log.h"
#include "qz_registry_lock.h"
#include "qz_request_locale.h"
#include "core/chain_selection.h"
#include "core/locale_chain.h"

namespace {

// Made at module start, interned for the process.
zend_string* messages_domain = nullptr;
// Where glibc reads the catalogs of a domain no one bound (its LOCALEDIR).
zend_string* default_directory = nullptr;

// The codeset glibc gives translations in when their domain has none bound:
// that of the request's LC_CTYPE. In the C locale (ASCII) a request
// translates only through a locale the system lacks, which selects
// catalogs all the same: there translations stay as stored rather than be
// cut down to ASCII.
std::string ctype_codeset() {
#ifdef PHP_WIN32
    return std::string();
#else
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return std::string();
    return codeset;
#endif
}

// Selects `entry` in the request's languages for its category, from its
// domain's directory. `restoring`: the entry stands in for one given up in
// this generation (see take_catalogs). The messages are the caller's to
// raise.
void select_gettext_entry(thread_state* state, domain_entry& entry, qz::log_messages& messages,
                          bool restoring) {
    domain_table& table = state->gettext_domains;
    entry.generation = table.generation;
    request_selection& selection = entry.selection;
    release_fallbacks(selection);
    selection = request_selection{};
    selection.made = true;
    selection.domain_slot = -1;
    // A name that would leave its folder names no catalog, as any other
    // domain without one: glibc finds nothing there and says nothing.
    if (!domain_is_valid(entry.domain)) return;
    std::string_view languages = qz_request_languages(entry.category);
    if (languages == "C") return;

    qz::chain_selection made;
    try {
        std::string list(languages);
        std::string folder(qz::category_variable(entry.category));
        zend_string* bound = bound_codeset(table, entry.domain);
        std::string codeset = bound != nullptr && ZSTR_LEN(bound) != 0
                                  ? std::string(ZSTR_VAL(bound))
                                  : ctype_codeset();
        qz::load_settings settings = current_load_settings();
        settings.category = folder.c_str();
        settings.codeset = codeset.c_str();
        qz::locale_chain chain = qz::read_locale_chain(list.c_str());
        made = qz::select_chain(the_registry, the_registry_mutex(),
                                ZSTR_VAL(gettext_directory_of(state, entry.domain)),
                                ZSTR_VAL(entry.domain), chain, list.c_str(), settings, messages);
    } catch (...) {
        return;  // out of memory: untranslated
    }
    if (!thread_state_reserve_holds(state, static_cast<uint32_t>(made.catalogs.size()))) {
        for (qz::catalog* held : made.catalogs) qz::release_catalog(held);
        return;
    }
    selection.domain_slot = made.domain_slot;
    selection.lang_slot = made.lang_slot;
    take_catalogs(state, table, selection, made, restoring);
}

// The selected entry of `domain` and `category`. A handler of the
// selection's messages may select again, even give this entry to another
// domain: the entry is looked for anew after them.
const domain_entry* select_gettext_domain(thread_state* state, zend_string* domain,
                                          qz::locale_category category) {
    domain_table& table = state->gettext_domains;
    for (int attempt = 0; attempt < 2; ++attempt) {
        domain_entry* entry = find_entry(table, domain, category);
        if (entry != nullptr && entry->generation == table.generation) return entry;
        // A domain without an entry is new to this generation, or was given
        // up for another: then its catalogs are those it had.
        const bool restoring = entry == nullptr;
        if (entry == nullptr) entry = claim_entry(table, domain, category);
        qz::log_messages messages;
        select_gettext_entry(state, *entry, messages, restoring);
        if (messages.empty()) return entry;
        emit_request_messages(messages);
    }
    domain_entry* entry = find_entry(table, domain, category);
    return entry != nullptr ? entry : &unselected_domain;
}

}  // namespace

void gettext_domains_startup() {
    messages_domain = zend_string_init_interned("messages", sizeof("messages") - 1, 1);
    default_directory =
        zend_string_init_interned("/usr/share/locale", sizeof("/usr/share/locale") - 1, 1);
}

void gettext_domains_shutdown() {
    messages_domain = nullptr;
    default_directory = nullptr;
}

zend_string* gettext_default_domain(const thread_state* state) {
    zend_string* domain = state->gettext_domains.default_domain;
    return domain != nullptr ? domain : messages_domain;
}

zend_string* gettext_directory_of(const thread_state* state, zend_string* domain) {
    zend_string* bound = bound_directory(state->gettext_domains, domain);
    return bound != nullptr ? bound : default_directory;
}

const domain_entry* gettext_entry(thread_state* state, zend_string* domain,
                                  qz::locale_category category) {
    domain_table& table = state->gettext_domains;
    uint64_t locale_generation = qz_request_locale_generation();
    if (UNEXPECTED(table.locale_generation != locale_generation)) {
        table.locale_generation = locale_generation;
        new_generation(table);
    }
    if (domain == nullptr) {
        if (EXPECTED(table.current != nullptr)) return table.current;
        zend_string* name = zend_string_copy(gettext_default_domain(state));
        const domain_entry* entry =
            select_gettext_domain(state, name, qz::locale_category::messages);
        if (entry != &unselected_domain && entry->generation == table.generation &&
            zend_string_equals(name, gettext_default_domain(state))) {
            table.current = const_cast<domain_entry*>(entry);
        }
        zend_string_release(name);
        return entry;
    }
    domain_entry* const end = table.entries + table.entry_count;
    for (domain_entry* entry = table.entries; entry != end; ++entry) {
        if (entry->domain == domain && entry->category == category &&
            entry->generation == table.generation) {
            return entry;
        }
    }
    return select_gettext_domain(state, domain, category);
}

void set_gettext_default_domain(thread_state* state, zend_string* domain) {
    domain_table& table = state->gettext_domains;
    if (table.default_domain != nullptr) zend_string_release(table.default_domain);
    table.default_domain = zend_string_copy(domain);
    table.current = nullptr;
}

// A domain whose directory or codeset changed selects again; the others
// keep their selection.
static void reselect_domain(domain_table& table, zend_string* domain) {
    for (uint32_t i = 0; i < table.entry_count; ++i) {
        domain_entry& entry = table.entries[i];
        if (zend_string_equals(entry.domain, domain)) {
            entry.generation = table.generation - 1;
            if (table.current == &entry) table.current = nullptr;
        }
    }
}

void bind_gettext_directory(thread_state* state, zend_string* domain, zend_string* directory) {
    bind_string(state->gettext_domains.bindings, domain, directory);
    reselect_domain(state->gettext_domains, domain);
}

void bind_gettext_codeset(thread_state* state, zend_string* domain, zend_string* codeset) {
    bind_string(state->gettext_domains.codesets, domain, codeset);
    reselect_domain(state->gettext_domains, domain);
}
