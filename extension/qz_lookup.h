#pragma once

#include <cstddef>
#include <cstdint>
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

// A script's text as the C interfaces of gettext see it: up to its first NUL.
size_t c_string_length(const zend_string* text);

// The text up to its first NUL, without a copy when it holds none.
void return_c_string(zval* return_value, zend_string* text);
