#include "message_lookup.h"

#include <cstring>

#include "find_message.h"
#include "slot_translations.h"

namespace qz {
lookup_tables tables_of(const catalog& selected) noexcept {
    lookup_tables tables;
    tables.count = selected.msgids->strings.count;
    tables.msgids = selected.msgids->strings.entries;
    tables.translations = selected.translations.entries;
    tables.index = selected.msgids->index;
    tables.forms = &selected.forms;
    tables.slot_translations = selected.slot_translations;
    tables.msgid_block = selected.msgids->strings.block;
    tables.translation_block = selected.translations.block;
    return tables;
}

int32_t find_exact(const lookup_tables& tables, uint64_t hash, const char* key,
                   uint32_t key_length) noexcept {
    return tables.index != nullptr
               ? find_indexed_message(*tables.index, hash, key, key_length)
               : find_message(key, key_length, tables.count, tables.msgids, tables.msgid_block);
}

int32_t find_exact(const lookup_tables& tables, const char* key, uint32_t key_length) noexcept {
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(key, key_length) : 0;
    return find_exact(tables, hash, key, key_length);
}

// The ways a hit seldom takes are kept out of the way it takes, so that the
// latter keeps few registers and no other work.
#if defined(_MSC_VER) && !defined(__clang__)
#define QZ_RARE_PATH __declspec(noinline)
#else
#define QZ_RARE_PATH __attribute__((noinline, cold))
#endif

namespace {

bool holds_nul(const char* text, uint32_t length) {
    return length != 0 && std::memchr(text, '\0', length) != nullptr;
}

// What qzgettext gives for an entry it found by `key`: the first form
// (gettext() gives a translation up to its first NUL, as a C string), but
// the whole translation of a msgid holding a NUL that the key equals.
const char* translation_of(const lookup_tables& tables, int32_t entry, const char* key,
                           uint32_t key_length) {
    return holds_nul(key, key_length)
               ? start_of(tables.translation_block, tables.translations[entry])
               : translation_form(tables, entry, 0).data();
}

// find_translation without a table in slot order: through the index's
// entries, or by binary search where there is no index.
QZ_RARE_PATH const char* find_translation_by_entry(const lookup_tables& tables, uint64_t hash,
                                                   const char* key, uint32_t key_length) {
    if (tables.index != nullptr) {
        int32_t slot = find_msgid_or_singular_slot(*tables.index, hash, key, key_length);
        if (slot < 0) return nullptr;
        return translation_of(tables, static_cast<int32_t>(tables.index->entries[slot]), key,
                              key_length);
    }
    // The exact search first, so that a table out of order answers every key
    // as before; a key holding a NUL is no singular.
    int32_t found = find_message(key, key_length, tables.count, tables.msgids, tables.msgid_block);
    if (found >= 0) return translation_of(tables, found, key, key_length);
    if (holds_nul(key, key_length)) return nullptr;
    found = find_singular(key, key_length, tables.count, tables.msgids, tables.msgid_block);
    if (found < 0) return nullptr;
    return translation_of(tables, found, key, key_length);
}

// A slot whose element in slot order is a marker: an empty translation, or
// an alias or a translation cut at its first NUL (mark_cut_translations),
// which give their entry's first form.
QZ_RARE_PATH const char* marked_translation(const lookup_tables& tables, int32_t slot,
                                            uint32_t marker) {
    if (marker == no_slot_translation) return no_bytes;
    return translation_form(tables, static_cast<int32_t>(tables.index->entries[slot]), 0).data();
}

}  // namespace

const char* find_translation(const lookup_tables& tables, uint64_t hash, const char* key,
                             uint32_t key_length) noexcept {
    if (tables.slot_translations == nullptr) {
        return find_translation_by_entry(tables, hash, key, key_length);
    }
    int32_t slot =
        find_msgid_or_singular_slot(*tables.index, hash, key, key_length, tables.slot_translations);
    if (slot < 0) return nullptr;
    uint32_t offset = tables.slot_translations[slot];
    if (offset < lowest_slot_marker) return tables.translation_block + offset;
    return marked_translation(tables, slot, offset);
}

const char* find_first_form(const lookup_tables& tables, uint64_t hash, const char* singular,
                            uint32_t length) noexcept {
    int32_t found = find_by_singular(tables, hash, singular, length);
    return found < 0 ? nullptr : translation_form(tables, found, 0).data();
}

int32_t find_by_singular(const lookup_tables& tables, uint64_t hash, const char* singular,
                         uint32_t length) noexcept {
    return tables.index != nullptr
               ? find_indexed_singular(*tables.index, hash, singular, length)
               : find_singular(singular, length, tables.count, tables.msgids, tables.msgid_block);
}

int32_t find_by_singular(const lookup_tables& tables, const char* singular,
                         uint32_t length) noexcept {
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(singular, length) : 0;
    return find_by_singular(tables, hash, singular, length);
}

std::string_view translation_form(const lookup_tables& tables, int32_t entry,
                                  uint32_t form) noexcept {
    return form_of(*tables.forms, tables.translations, tables.translation_block, entry, form);
}

}  // namespace qz
