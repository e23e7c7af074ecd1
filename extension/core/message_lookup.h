#pragma once

#include <cstdint>

#include "catalog.h"
#include "catalog_entry.h"
#include "msgid_index.h"
#include "translation_forms.h"

namespace qz {

// The tables a request translates with, taken from the catalog it selected
// so that a lookup follows no chain of pointers.
struct lookup_tables {
    uint32_t count = 0;
    const catalog_entry* msgids = nullptr;
    const catalog_entry* translations = nullptr;
    const msgid_index* index = nullptr;  // null: binary search of msgids
    const translation_forms* forms = nullptr;
    const uint32_t* slot_translations = nullptr;  // null: through the entries
    const char* msgid_block = nullptr;            // what the msgids' offsets count from
    const char* translation_block = nullptr;      // the same for the translations and slot order
};

lookup_tables tables_of(const catalog& selected) noexcept;

// Index of the msgid equal to the key (every byte counts), or -1. `hash`
// is the key's hash by the index's hasher (unused without an index): a
// caller that knows it already saves hashing the key again.
int32_t find_exact(const lookup_tables& tables, uint64_t hash, const char* key,
                   uint32_t key_length) noexcept;
int32_t find_exact(const lookup_tables& tables, const char* key, uint32_t key_length) noexcept;

// The bytes of what qzgettext gives for the key, laid out as the catalog's
// layout lays translations out: for a key holding no NUL, what gettext()
// gives, the translation of the msgid equal to the key up to its first NUL
// or, when none is, the first form of the plural entry whose singular the
// key is; for a key holding a NUL, the whole translation of the msgid of
// the same bytes. `no_bytes` when that is empty, null when there is neither.
// `hash` as for find_exact. By the quickest way the tables allow; the others
// answer alike.
const char* find_translation(const lookup_tables& tables, uint64_t hash, const char* key,
                             uint32_t key_length) noexcept;

// The bytes of what gettext's C interface gives for `singular`, which holds
// no NUL (a msgid, or a context key of pgettext): the first form of the
// translation of the entry find_by_singular finds; `no_bytes` when that is
// empty, null when there is none. `hash` as for find_exact.
const char* find_first_form(const lookup_tables& tables, uint64_t hash, const char* singular,
                            uint32_t length) noexcept;

// Index of the entry whose msgid up to its first NUL equals `singular`,
// which holds no NUL: a plain msgid, or a plural entry found by its
// singular. -1 when there is none. `hash` as for find_exact.
int32_t find_by_singular(const lookup_tables& tables, uint64_t hash, const char* singular,
                         uint32_t length) noexcept;
int32_t find_by_singular(const lookup_tables& tables, const char* singular,
                         uint32_t length) noexcept;

// The whole translation of entry `entry`, every form of a plural one.
inline std::string_view whole_translation(const lookup_tables& tables, int32_t entry) noexcept {
    return text_of(tables.translation_block, tables.translations[entry]);
}

// Form `form` of the translation of entry `entry`, as form_of gives it.
std::string_view translation_form(const lookup_tables& tables, int32_t entry,
                                  uint32_t form) noexcept;

}  // namespace qz
