#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "qz_domains.h"
#include "qz_log.h"
#include "qz_thread_state.h"
#include "qz_zend.h"
#include "core/catalog_entry.h"
#include "core/message_lookup.h"

// The steps every lookup function shares, with the messages of qzgettext.

// A lookup under way: what it translates with (null: it returns its
// fallback) and qzgettext.logLevel as it stands. The level is read once and
// again after each warning, whose handler may have changed it.
struct lookup {
    const request_selection* selection;
    zend_long level;
};

// Raises the trace of the key and finds what the lookup in `domain` (null:
// the default domain) translates with: no selection ("Invalid
// directoryDomain" at level 2), a domain that names no catalog (its level-1
// warning), "en" or a failed load (silently) leave `selection` null, and the
// caller returns its fallback. A handler run by one of these warnings may
// select again: the lookup then translates with that selection, which the
// caller reads only after this. `level` is qzgettext.logLevel as the caller
// read it.
lookup begin_traced_lookup(zend_string* domain, const char* key, size_t key_length,
                           zend_long level);

// The same, without a call where no message can be due.
inline lookup begin_lookup(zend_string* domain, const char* key, size_t key_length) {
    zend_long level = log_level();
    if (level >= 2) return begin_traced_lookup(domain, key, key_length, level);
    const domain_entry* entry = entry_for(current_thread_state(), domain);
    bool translating = entry != nullptr && entry->selection.lang_slot != 0;
    return lookup{translating ? &entry->selection : nullptr, level};
}

// "Failed to find %s in locale %s", when the level allows it.
void report_missing(lookup& current, const char* key);

// The translation, in every byte: without a copy, unless the selection it
// came from hands out copies (`request_selection::copies`).
void return_translation(zval* return_value, std::string_view translation, bool copy);

// The same for a translation known by where its bytes begin, as
// qz::find_translation gives it: `qz::no_bytes` for an empty one.
void return_translation_at(zval* return_value, const char* bytes, bool copy);

// The engine keeps a string's hash with it, and the msgid indexes are keyed
// by that hash: a literal key costs no hashing at all.
inline const char* find_key_in(const qz::lookup_tables& tables, zend_string* key) {
    if (ZSTR_LEN(key) > UINT32_MAX) return nullptr;
    uint64_t hash = tables.index != nullptr ? zend_string_hash_val(key) : 0;
    return qz::find_translation(tables, hash, ZSTR_VAL(key), static_cast<uint32_t>(ZSTR_LEN(key)));
}

// A key not in the first catalog of a locale chain, from the first of the
// others that holds it.
const char* find_key_in_fallbacks(const request_selection& selection, zend_string* key);

inline const char* find_key(const request_selection& selection, zend_string* key) {
    const char* translation = find_key_in(selection.tables, key);
    if (translation != nullptr || selection.fallback_count == 0) return translation;
    return find_key_in_fallbacks(selection, key);
}

// Where a message was found: its entry in the catalog of the selection's
// chain that holds it.
struct found_message {
    const qz::lookup_tables* tables = nullptr;
    const qz::catalog* catalog = nullptr;
    int32_t entry = -1;
};

// The entry of a singular in one catalog: through the msgid index by the
// engine's hash of `whole` (the singular as a whole engine string) when
// there is both, else by the catalog's own search.
inline int32_t find_singular_in(const qz::lookup_tables& tables, zend_string* whole,
                                const char* singular, uint32_t length) {
    return whole != nullptr && tables.index != nullptr
               ? qz::find_by_singular(tables, zend_string_hash_val(whole), singular, length)
               : qz::find_by_singular(tables, singular, length);
}

// A singular not in the first catalog of a locale chain, in the first of the
// others that holds it.
found_message find_singular_in_fallbacks(const request_selection& selection, zend_string* whole,
                                         const char* singular, uint32_t length);

// The entry of a singular (a context key, an ngettext singular: no NUL in
// it) in the first catalog of the selection's chain that holds one, as a
// plain msgid or a plural entry, as gettext finds it. `whole`: the singular
// as a whole engine string, when it is one.
inline found_message find_singular(const request_selection& selection, const char* singular,
                                   size_t length, zend_string* whole) {
    found_message found;
    if (UNEXPECTED(length > UINT32_MAX)) return found;
    auto length32 = static_cast<uint32_t>(length);
    found.entry = find_singular_in(selection.tables, whole, singular, length32);
    if (EXPECTED(found.entry >= 0)) {
        found.tables = &selection.tables;
        found.catalog = selection.selected;
        return found;
    }
    if (selection.fallback_count == 0) return found;
    return find_singular_in_fallbacks(selection, whole, singular, length32);
}

// A script's text as the C interfaces of gettext see it: up to its first NUL.
size_t c_string_length(const zend_string* text);

// The text up to its first NUL, without a copy when it holds none.
void return_c_string(zval* return_value, zend_string* text);
