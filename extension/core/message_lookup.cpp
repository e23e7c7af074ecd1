#include "message_lookup.h"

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
    tables.translation_block = selected.translations.block;
    return tables;
}

int32_t find_exact(const lookup_tables& tables, uint64_t hash, const char* key,
                   uint32_t key_length) noexcept {
    return tables.index != nullptr ? find_indexed_message(*tables.index, hash, key, key_length)
                                   : find_message(key, key_length, tables.count, tables.msgids);
}

int32_t find_exact(const lookup_tables& tables, const char* key, uint32_t key_length) noexcept {
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(key, key_length) : 0;
    return find_exact(tables, hash, key, key_length);
}

const char* find_translation(const lookup_tables& tables, uint64_t hash, const char* key,
                             uint32_t key_length) noexcept {
    if (tables.slot_translations == nullptr) {
        int32_t found = find_exact(tables, hash, key, key_length);
        return found < 0 ? nullptr : start_of(tables.translations[found]);
    }
    int32_t slot =
        find_indexed_slot(*tables.index, hash, key, key_length, tables.slot_translations);
    if (slot < 0) return nullptr;
    uint32_t offset = tables.slot_translations[slot];
    return offset == no_slot_translation ? no_bytes : tables.translation_block + offset;
}

int32_t find_by_singular(const lookup_tables& tables, uint64_t hash, const char* singular,
                         uint32_t length) noexcept {
    return tables.index != nullptr ? find_indexed_singular(*tables.index, hash, singular, length)
                                   : find_singular(singular, length, tables.count, tables.msgids);
}

int32_t find_by_singular(const lookup_tables& tables, const char* singular,
                         uint32_t length) noexcept {
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(singular, length) : 0;
    return find_by_singular(tables, hash, singular, length);
}

catalog_entry translation_form(const lookup_tables& tables, int32_t entry, uint32_t form) noexcept {
    return form_of(*tables.forms, tables.translations, entry, form);
}

}  // namespace qz
