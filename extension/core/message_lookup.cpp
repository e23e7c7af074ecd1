#include "message_lookup.h"

#include "find_message.h"

namespace qz {
lookup_tables tables_of(const catalog& selected) noexcept {
    lookup_tables tables;
    tables.count = selected.msgids->strings.count;
    tables.msgids = selected.msgids->strings.entries;
    tables.translations = selected.translations.entries;
    tables.index = selected.msgids->index;
    tables.forms = &selected.forms;
    return tables;
}

int32_t find_exact(const lookup_tables& tables, uint64_t hash, const char* key,
                   uint32_t key_length) noexcept {
    return tables.index != nullptr
               ? find_indexed_message(*tables.index, hash, key, key_length, tables.translations)
               : find_message(key, key_length, tables.count, tables.msgids);
}

int32_t find_exact(const lookup_tables& tables, const char* key, uint32_t key_length) noexcept {
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(key, key_length) : 0;
    return find_exact(tables, hash, key, key_length);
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
