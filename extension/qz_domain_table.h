#pragma once

#include <cstdint>

#include "qz_zend.h"
#include "core/catalog.h"
#include "core/message_lookup.h"
#include "core/request_locale.h"

// The text domains a request translates in: for each, what its lookups
// translate with, and where the request said its catalogs are. Plain data,
// owned by the request's thread_state; selecting an entry is qz_domains'.

// A catalog of a locale chain after its first.
struct fallback_catalog {
    qz::lookup_tables tables;
    const qz::catalog* catalog;
};

// What lookups in one text domain translate with.
struct request_selection {
    bool made;            // reached the registry (else "Invalid directoryDomain")
    int32_t domain_slot;  // -1 when the names name no catalog
    uint32_t lang_slot;   // 0: untranslated; then `tables` and `selected` are unset
    qz::lookup_tables tables;
    const qz::catalog* selected;
    // The further catalogs of a locale chain (qzgettext.localeFallback), in
    // the order a message not in `selected` is looked for; request memory.
    fallback_catalog* fallbacks;
    uint32_t fallback_count;
    // Translations are handed out as copies: one of the catalogs is a
    // newer version of one the request holds (see qz::catalog_holds), or
    // the module was loaded by dl().
    bool copies;
};

// One text domain the request translates in, selected on its first use and
// again once the request's locale, directory or bindings changed.
struct domain_entry {
    zend_string* domain;           // a reference held; null in a free entry
    qz::locale_category category;  // messages, or the one dcgettext names
    uint32_t generation;           // the table's generation it was selected in
    request_selection selection;
};

// Domains a request holds selected at once. A request that uses more, in
// turn, selects the ones it comes back to again (under the registry mutex):
// correct, and a bound on the table and the cost of finding an entry.
constexpr uint32_t domain_entry_limit = 32;

struct domain_table {
    zend_string* directory;       // canonical, of the last qzsetlocale; null: none
    zend_string* default_domain;  // what undecorated lookups use; null: none
    // Domain name to canonical directory, each a string zval; null: none bound.
    HashTable* bindings;
    // Domain name to the codeset its translations are given in, each a
    // string zval (bind_textdomain_codeset); null: none.
    HashTable* codesets;
    // The request's locale generation the entries were selected under
    // (the table of PHP's gettext functions, whose locale is setlocale()'s).
    uint64_t locale_generation;
    // Advances whenever the locale, the directory or a binding changes: an
    // entry of an older generation is selected again at its next use. Also
    // the generation the request's holds record for what the table's
    // selections took (qz::take_catalog): the two tables of a request keep
    // apart by parity, as new_generation adds 2.
    uint32_t generation;
    domain_entry* current;  // the default domain's entry; null: to be found
    domain_entry entries[domain_entry_limit];
    uint32_t entry_count;  // entries in use: the first ones
    uint32_t next_replaced;
};

// Request start: no domain, no binding, no directory. `first_generation`
// 0 for one table of the request, 1 for the other.
void domain_table_start(domain_table& table, uint32_t first_generation);

// Request end: the names, bindings and chains the table holds go. The
// catalogs its entries translate with are the thread's holds, not its own.
void domain_table_forget(domain_table& table);

// An entry's list of further catalogs goes (request memory).
void release_fallbacks(request_selection& selection);

// Every entry, and the default one, selects again at its next use.
void new_generation(domain_table& table);

// The entry of `domain` for `category`: by the string's address, else by
// its hash and bytes, after which the entry keeps an interned name so that
// a literal is found by address from then on. Null when there is none.
domain_entry* find_entry(domain_table& table, zend_string* domain, qz::locale_category category);

// The next free entry for `domain`, or, all of them in use, the next one in
// turn given up for it; not selected yet.
domain_entry* claim_entry(domain_table& table, zend_string* domain, qz::locale_category category);

// The directory `domain` is bound to, or null.
inline zend_string* bound_directory(const domain_table& table, zend_string* domain) {
    if (table.bindings == nullptr) return nullptr;
    zval* bound = zend_hash_find(table.bindings, domain);
    return bound == nullptr ? nullptr : Z_STR_P(bound);
}

// The codeset bound to `domain`, or null.
inline zend_string* bound_codeset(const domain_table& table, zend_string* domain) {
    if (table.codesets == nullptr) return nullptr;
    zval* bound = zend_hash_find(table.codesets, domain);
    return bound == nullptr ? nullptr : Z_STR_P(bound);
}

// Binds `value` (a string, copied) to `domain` in `*map`, made when null.
void bind_string(HashTable*& map, zend_string* domain, zend_string* value);
