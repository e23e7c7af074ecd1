#pragma once

#include "qz_thread_state.h"
#include "core/chain_selection.h"

// The text domains of a request: each is selected (under the registry
// mutex) on its first use and again after the request's locale, directory
// or bindings changed, then translated with lock-free like the default one.

// What a request that selected nothing translates with: lookups return
// their keys, with "Invalid directoryDomain" at level 2.
extern const domain_entry unselected_domain;

// The entry of `domain`, selected now if need be; null for a domain that
// names no catalog, which is refused at every use with the level-1 warning
// "Invalid domain name: %s". Selection messages are raised here, and their
// handlers may select again: the entry is found anew after them.
const domain_entry* entry_of_domain(thread_state* state, zend_string* domain);

// The default domain's entry, as undecorated lookups use it.
const domain_entry* resolve_default_entry(thread_state* state);

inline const domain_entry* default_entry(thread_state* state) {
    const domain_entry* entry = state->domains.current;
    return EXPECTED(entry != nullptr) ? entry : resolve_default_entry(state);
}

// The entry held under this very string (a literal: interned, at one
// address for the whole request), or null.
inline domain_entry* entry_at_address(thread_state* state, const zend_string* domain) {
    domain_table& table = state->domains;
    domain_entry* const end = table.entries + table.entry_count;
    for (domain_entry* entry = table.entries; entry != end; ++entry) {
        if (entry->domain == domain) return entry;
    }
    return nullptr;
}

// The entry lookups in `domain` use; null: the default domain's. A domain
// met before under the same string and selected already is found here
// without a call.
inline const domain_entry* entry_for(thread_state* state, zend_string* domain) {
    if (domain == nullptr) return default_entry(state);
    const domain_entry* entry = entry_at_address(state, domain);
    if (EXPECTED(entry != nullptr && entry->generation == state->domains.generation)) return entry;
    return entry_of_domain(state, domain);
}

// qzsetlocale's selection: the locale text is the request's already. The
// request's directory becomes `canonical_directory` (null: none, after a
// directory that could not be canonicalised) and its default domain
// `domain`, which is bound to that directory (or left unbound) and whose
// entry is selected from it now. Every entry selects again at its next use.
// Returns the language index, or -1 when there is no directory; the
// messages are raised before it returns.
zend_long select_default_domain(thread_state* state, zend_string* domain,
                                zend_string* canonical_directory);

// qztextdomain's change of the default domain.
void set_default_domain(thread_state* state, zend_string* domain);

// qzbindtextdomain's binding for this request; the domain selects again at
// its next use.
void bind_domain(thread_state* state, zend_string* domain, zend_string* canonical_directory);

// The directory lookups in `domain` read catalogs from: its binding, else
// the request's directory; null when there is neither.
zend_string* directory_of_domain(const thread_state* state, zend_string* domain);

// The request holds every catalog of a selection of `table` (their
// references handed over to its holds); the first is what lookups try
// first, the others follow in order. `restoring`: the entry stands in for
// one given up in the table's generation, whose catalogs the request
// translates with again.
void take_catalogs(thread_state* state, const domain_table& table, request_selection& selection,
                   qz::chain_selection& made, bool restoring);

// Whether a domain given by a script may name a catalog at all.
bool domain_is_valid(const zend_string* domain);

// The level-1 warning "Invalid domain name: %s".
void warn_invalid_domain(const zend_string* domain);
